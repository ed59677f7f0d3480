/*
 * Forwards a component's requests to its world and wraps its physics callbacks. Enabling and
 * routines are handled by the world, which gets this component as the owner; little is decided
 * here beyond the case of a component that has no object yet.
 */
#include "engine/core/Component.h"

#include "engine/core/World.h"

namespace engine {

namespace detail {
const LifeToken& lifeOf(const Component* component) {
    return component->life_;
}
} // namespace detail

Component::Component() : life_(std::make_shared<detail::Life>()) {}

Component::~Component() = default;

Transform& Component::transform() const {
    return object_->transform();
}

void Component::setEnabled(bool enabled) {
    // Without an object only the flag is recorded, and no callback runs.
    if (!object_) {
        enabled_ = enabled;
        return;
    }
    world().setEnabled(*this, enabled);
}

bool Component::isDestroyed() const {
    // The object may be empty here, so a component not yet attached reports only its own request.
    return destroyRequested_ || (object_ && object_->isDestroyed());
}

RoutineHandle Component::startRoutine(Routine routine) {
    return world().startRoutine(*this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle handle) {
    world().stopRoutine(*this, handle);
}

void Component::stopAllRoutines() {
    world().stopAllRoutines(*this);
}

bool Component::isRoutineRunning(RoutineHandle handle) const {
    return world().isRoutineRunning(*this, handle);
}

void Component::sendCollisionEnter(const Collision& collision) {
    // The callback runs inside the guard, so an exception from one component does not escape into
    // the physics code that delivers the contact.
    World::guarded([&] { onCollisionEnter(collision); });
}

void Component::sendTriggerEnter(Collider& other) {
    World::guarded([&] { onTriggerEnter(other); });
}

void Component::sendTriggerExit(Collider& other) {
    World::guarded([&] { onTriggerExit(other); });
}

} // namespace engine
