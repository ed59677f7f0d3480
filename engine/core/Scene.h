#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

// A loaded scene: its root objects in order. Owned by the world; it and its objects go away
// when another scene replaces it.
class Scene {
public:
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    // The last part of the registered name ("Scenes/Main" -> "Main").
    const std::string& name() const { return name_; }
    // The name it was registered under.
    const std::string& path() const { return path_; }
    const std::vector<SceneObject*>& rootObjects() const { return roots_; }
    std::size_t rootCount() const { return roots_.size(); }
    bool isLoaded() const { return loaded_; }

private:
    friend class World;
    friend class SceneObject;
    friend class SceneSwitcher;
    explicit Scene(std::string path);

    std::string path_;
    std::string name_;
    std::vector<SceneObject*> roots_; // owned
    bool loaded_ = true;
};

// Scene builders by name, kept across World::reset(). A name is found as registered, as an alias,
// or by its last part: "Main" finds "Scenes/Main" when that is the only registered scene ending so.
class SceneRegistry {
public:
    using Builder = std::function<void(Scene&)>;
    static void add(std::string name, Builder builder);
    // `name` loads the scene registered as `target`: one scene, built by one builder, under two
    // names (it loads, and is logged, as `target`). A builder registered as `name` comes first.
    static void alias(std::string name, std::string target);
    static bool has(std::string_view name);
    // Removes the builder, or else the alias, of that name.
    static bool remove(std::string_view name);
    static void clear();
    static std::vector<std::string> names();
    // The registered name that `name` refers to; throws std::invalid_argument for an unknown one.
    static const std::string& resolve(std::string_view name);
    static const Builder& builder(std::string_view name);
};

} // namespace engine
