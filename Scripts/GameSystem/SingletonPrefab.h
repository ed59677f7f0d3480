#pragma once

#include "Scripts/Utils/TypeName.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace GameSystem {

// A component made from a packaged object template the first time it is asked for, once per
// scene. The concrete class names its template with its own public static member
//     static inline const std::string RESOURCE_PATH_TO_PREFAB = "Singletons/TouchController";
// (std::string, std::string_view or const char*); the base never reads its own empty one.
template <class T> class SingletonPrefab : public engine::Component {
public:
    static inline const std::string RESOURCE_PATH_TO_PREFAB = "";

    static T* getInstanceOnScene() {
        // Empty once the object is gone, e.g. with its scene: then a new one is made.
        if (instance) {
            return instance.get();
        }
        const std::optional<std::string> path = resourcePath();
        if (!path) {
            engine::log::error(
                "RESOURCE_PATH_TO_PREFAB static string property is not defined for scene singleton " +
                Utils::fullTypeName<T>());
            return instance.get();
        }
        const std::shared_ptr<engine::ObjectTemplate> objectTemplate = engine::Templates::find(*path);
        if (!objectTemplate) {
            engine::log::error("No object template at resource path " + *path + " for scene singleton " +
                               Utils::fullTypeName<T>());
            return instance.get();
        }
        engine::log::info("Instantiation of " + *path + " for " + Utils::fullTypeName<T>());
        instantiateOnScene(*objectTemplate);
        return instance.get();
    }

protected:
    static inline engine::Ref<T> instance;

private:
    static void instantiateOnScene(const engine::ObjectTemplate& objectTemplate) {
        engine::SceneObject& object = engine::instantiate(objectTemplate);
        T* component = object.getComponent<T>();
        if (!component) {
            engine::log::error("The object template " + objectTemplate.name + " has no component " +
                               Utils::fullTypeName<T>());
        }
        instance = engine::Ref<T>(component);
    }

    // T's own path; none when T declares no member of its own or leaves it empty.
    static std::optional<std::string> resourcePath() {
        if constexpr (requires { T::RESOURCE_PATH_TO_PREFAB; }) {
            if (static_cast<const void*>(&T::RESOURCE_PATH_TO_PREFAB) ==
                static_cast<const void*>(&SingletonPrefab::RESOURCE_PATH_TO_PREFAB)) {
                return std::nullopt;
            }
            const auto& value = T::RESOURCE_PATH_TO_PREFAB;
            if constexpr (std::is_convertible_v<decltype(value), const char*>) {
                if (static_cast<const char*>(value) == nullptr) {
                    return std::nullopt;
                }
            }
            std::string path{std::string_view(value)};
            if (path.empty()) {
                return std::nullopt;
            }
            return path;
        } else {
            return std::nullopt;
        }
    }
};

} // namespace GameSystem
