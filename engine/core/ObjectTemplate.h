#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class SceneObject;

// A named recipe for a tree of scene objects: the builder adds components and children to a
// fresh root, and instantiate() then applies the template-level values below to that root.
// Game code may read and change those values (a later instantiate uses the new ones).
struct ObjectTemplate {
    std::string name;
    std::string tag = "Untagged";
    glm::vec3 localPosition{0.f};
    glm::quat localRotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 localScale{1.f};
    bool active = true;
    std::function<void(SceneObject& root)> build;
};

// Templates by resource path ("Singletons/TouchController"). Kept across World::reset().
class Templates {
public:
    // Replaces an earlier template of the same path.
    static void add(std::string path, std::shared_ptr<ObjectTemplate> objectTemplate);
    // nullptr when nothing is registered under the path.
    static std::shared_ptr<ObjectTemplate> find(std::string_view path);
    static bool remove(std::string_view path);
    static void clear();
    static std::vector<std::string> paths();
};

} // namespace engine
