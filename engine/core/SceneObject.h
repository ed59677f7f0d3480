#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
class World;

// An entity of a scene: a name, a tag, an own active flag, a transform, ordered children (which
// it owns) and ordered components (which it owns). Made by createObject / instantiate, removed by
// destroy at the end of the frame. Hold a Ref<SceneObject> rather than a pointer.
class SceneObject {
public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    // Its own flag and every ancestor's flag are set.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    SceneObject* parent() const { return parent_; }
    // worldPositionStays keeps the world position, rotation and scale; otherwise the local
    // values stay. The object goes to the end of the new parent's children (or scene roots).
    void setParent(SceneObject* parent, bool worldPositionStays = true);
    const std::vector<SceneObject*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    SceneObject& child(std::size_t i) const { return *children_.at(i); }
    // Moves it within its siblings (clamped to the last place).
    void setSiblingIndex(std::size_t index);
    std::size_t siblingIndex() const;
    // A direct or deeper child by name; "a/b" walks a path of names.
    SceneObject* find(std::string_view path) const;
    bool isDescendantOf(const SceneObject& ancestor) const; // true for itself too

    Scene* scene() const { return scene_; }

    // Adds a component; on an object active in hierarchy its awake and onEnable run at once.
    template <class T, class... A> T& addComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        auto component = std::make_unique<T>(std::forward<A>(args)...);
        T& result = *component;
        Component& base = result;
        base.updates_ = detail::overridesUpdate<T>();
        base.fixedUpdates_ = detail::overridesFixedUpdate<T>();
        attach(std::move(component));
        return result;
    }

    // Its component of type T, added first when it has none (the lookups of getComponent).
    template <class T> T& getOrAddComponent() {
        if (T* found = getComponent<T>()) {
            return *found;
        }
        return addComponent<T>();
    }

    template <class T> T* getComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        collectOwn(out);
        return out;
    }
    // Itself first, then its children depth first. Inactive objects are skipped unless asked.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) {
            return nullptr;
        }
        if (T* t = getComponent<T>()) {
            return t;
        }
        for (SceneObject* c : children_) {
            if (T* t = c->getComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren(out, includeInactive);
        return out;
    }
    // Itself first, then its ancestors. Inactive objects are skipped unless asked.
    template <class T> T* getComponentInParent(bool includeInactive = false) const {
        for (const SceneObject* o = this; o; o = o->parent_) {
            if (includeInactive || o->activeInHierarchy_) {
                if (T* t = o->getComponent<T>()) {
                    return t;
                }
            }
        }
        return nullptr;
    }

    std::size_t componentCount() const { return components_.size(); }
    Component& component(std::size_t i) const { return *components_.at(i); }

    // destroy() was called on it or on one of its present ancestors (the object stays until the
    // end of the frame).
    bool isDestroyed() const {
        for (const SceneObject* o = this; o; o = o->parent_) {
            if (o->destroyRequested_) {
                return true;
            }
        }
        return false;
    }
    Ref<SceneObject> ref() { return Ref<SceneObject>(this); }

    // Physics contacts for every component of this object.
    void sendCollisionEnter(const Collision& collision);
    void sendTriggerEnter(Collider& other);
    void sendTriggerExit(Collider& other);

    // For the type collectors below.
    template <class T> void collectOwn(std::vector<T*>& out) const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
    }
    template <class T> void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) {
            return;
        }
        collectOwn(out);
        for (SceneObject* c : children_) {
            c->collectInChildren(out, includeInactive);
        }
    }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    friend class Scene;
    friend const detail::LifeToken& detail::lifeOf(const SceneObject*);

    SceneObject(std::string name, Scene* scene);
    ~SceneObject(); // only the world frees objects, after their callbacks and handles are done
    void attach(std::unique_ptr<Component> component);

    std::string name_;
    std::string tag_ = "Untagged";
    Transform transform_;
    Scene* scene_ = nullptr;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    detail::LifeToken life_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    // Lifecycle callbacks are held back while a template or scene is being built (until the
    // whole tree exists) and once teardown has begun.
    bool live_ = true;
    bool destroyRequested_ = false;
    bool dying_ = false;            // teardown has begun (onDisable delivered)
    bool destroyDelivered_ = false; // onDestroy delivered
};

// Component's lookups, defined here where SceneObject is complete.
template <class T> T* Component::getComponent() const {
    return object_->getComponent<T>();
}
template <class T> std::vector<T*> Component::getComponents() const {
    return object_->getComponents<T>();
}
template <class T> T* Component::getComponentInChildren(bool includeInactive) const {
    return object_->getComponentInChildren<T>(includeInactive);
}
template <class T> std::vector<T*> Component::getComponentsInChildren(bool includeInactive) const {
    return object_->getComponentsInChildren<T>(includeInactive);
}
template <class T> T* Component::getComponentInParent(bool includeInactive) const {
    return object_->getComponentInParent<T>(includeInactive);
}

} // namespace engine
