/*
 * Carries out the parts of a scene object that need other objects. Activation, reparenting and
 * attaching components are passed to the world, while sibling order, path lookup, ancestry tests
 * and contact delivery work directly on the stored lists and parent links. An object's siblings
 * are its parent's children or, without a parent, the scene's roots, so both sibling methods pick
 * the list first. Destruction runs down the tree, children before the object's own components.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

namespace detail {
const LifeToken& lifeOf(const SceneObject* object) {
    return object->life_;
}
const LifeToken& lifeOf(const Transform* transform) {
    return lifeOf(&transform->sceneObject());
}
void throwEmptyRef() {
    throw std::logic_error("use of an empty Ref (its target was destroyed or never set)");
}
} // namespace detail

SceneObject::SceneObject(std::string name, Scene* scene)
    : name_(std::move(name)), transform_(*this), scene_(scene), life_(std::make_shared<detail::Life>()) {}

SceneObject::~SceneObject() {
    // The world has already run the callbacks and cleared the handles; this frees the tree.
    for (SceneObject* child : children_) {
        delete child;
    }
    // Popping from the back destroys components in the reverse of the order they are stored in;
    // the vector's own destructor promises no such order.
    while (!components_.empty()) {
        components_.pop_back();
    }
}

void SceneObject::setActive(bool active) {
    world().setActive(*this, active);
}

void SceneObject::setParent(SceneObject* parent, bool worldPositionStays) {
    world().setParent(*this, parent, worldPositionStays);
}

void SceneObject::attach(std::unique_ptr<Component> component) {
    world().attachComponent(*this, std::move(component));
}

std::size_t SceneObject::siblingIndex() const {
    const auto& s = parent_ ? parent_->children_ : scene_->rootObjects();
    return static_cast<std::size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

void SceneObject::setSiblingIndex(std::size_t index) {
    auto& s = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find(s.begin(), s.end(), this);
    if (it == s.end()) {
        return;
    }
    s.erase(it);
    // Clamped after the erase, so the size counts only the other siblings: among three siblings,
    // index 5 becomes 2, the last place.
    index = std::min(index, s.size());
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(index), this);
}

SceneObject* SceneObject::find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (SceneObject* c : children_) {
        if (c->name_ == head) {
            if (slash == std::string_view::npos) {
                return c;
            }
            // A dead end under one child does not end the search. With two children named "a",
            // "a/b" still finds a "b" that only the second one has.
            if (SceneObject* found = c->find(path.substr(slash + 1))) {
                return found;
            }
        }
    }
    return nullptr;
}

bool SceneObject::isDescendantOf(const SceneObject& ancestor) const {
    for (const SceneObject* o = this; o; o = o->parent_) {
        if (o == &ancestor) {
            return true;
        }
    }
    return false;
}

void SceneObject::sendCollisionEnter(const Collision& collision) {
    // Indexing and rereading the size on each pass keep the loop valid if a handler grows the
    // list, where an iterator could dangle.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        components_[i]->sendCollisionEnter(collision);
    }
}

void SceneObject::sendTriggerEnter(Collider& other) {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        components_[i]->sendTriggerEnter(other);
    }
}

void SceneObject::sendTriggerExit(Collider& other) {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        components_[i]->sendTriggerExit(other);
    }
}

} // namespace engine
