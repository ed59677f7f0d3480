#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Wiring.h"

namespace engine {

class Component;
class SceneObject;
class Transform;
class World;
// Declared by the physics layer.
class Collision;
class Collider;

// Base of every component. Override the lifecycle callbacks you need; the world calls them:
//   awake      once, the first time the object is active in hierarchy (disabled components too)
//   onEnable   each time the component becomes active and enabled (after awake the first time)
//   start      once, before the first update or fixedUpdate
//   update     every frame; fixedUpdate every fixed step
//   onDisable  each time it stops being active and enabled (also before onDestroy)
//   onDestroy  when destroyed, if it had been awake
// An exception escaping a callback is logged at error level and the frame goes on.
class Component {
public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& sceneObject() const { return *object_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // The component is enabled and its object is active in hierarchy (onEnable has run).
    bool isActiveAndEnabled() const { return enabledCalled_; }
    // destroy() was called on it or on its object; it stays until the end of the frame.
    bool isDestroyed() const;

    // Shortcuts to the object's lookups.
    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent(bool includeInactive = false) const;

    template <class T> Ref<T> ref(T* self) { return Ref<T>(self); }
    Ref<Component> ref() { return Ref<Component>(this); }

    // Routines are owned by this component. They run inside startRoutine up to their first wait,
    // and stop when the object is destroyed or deactivated (not when only this component is
    // disabled). Starting one on an inactive object logs an error and returns an empty handle.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();
    bool isRoutineRunning(RoutineHandle handle) const;

    // Subscribes `method` of this component to `event` (an engine event or anything with the same
    // connect()) for as long as the component exists: the subscription ends right after onDestroy,
    // so a handler never runs on a destroyed component. Identity and order are the event's own.
    template <class E, class C, class R, class... Params> void listen(E& event, R (C::*method)(Params...)) {
        static_assert(std::is_base_of_v<Component, C>, "listen() subscribes this component's own method");
        subscriptions_.push_back(event.connect(static_cast<C*>(this), method));
    }
    // Ends every subscription made with listen().
    void stopListening() { subscriptions_.clear(); }

    // Physics delivers contacts through these; an exception in the callback is logged.
    void sendCollisionEnter(const Collision& collision);
    void sendTriggerEnter(Collider& other);
    void sendTriggerExit(Collider& other);

protected:
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    virtual void onCollisionEnter(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}

    // Lists the references this component cannot do its job without: wiring.need("field", field)
    // for each. A scene or template that leaves one empty fails to build (see Wiring), so the
    // uses need no null check; a reference that may legitimately be empty is not listed.
    virtual void requiredWires(Wiring&) const {}

private:
    friend class World;
    friend class SceneObject;
    friend class RoutineScheduler;
    friend const detail::LifeToken& detail::lifeOf(const Component*);

    SceneObject* object_ = nullptr;
    std::vector<Subscription> subscriptions_;
    detail::LifeToken life_;
    static constexpr std::size_t UNLISTED = static_cast<std::size_t>(-1);
    std::size_t updateIndex_ = UNLISTED;      // place in the world's update list
    std::size_t fixedUpdateIndex_ = UNLISTED; // place in the world's fixed-update list
    bool listed_ = false;                     // counted among the world's components
    // Whether its class overrides update / fixedUpdate (addComponent finds out); the world calls
    // neither on a component that would only run the empty default.
    bool updates_ = true;
    bool fixedUpdates_ = true;
    std::size_t routineCount_ = 0; // started routines whose frames still exist
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; // onEnable delivered, onDisable not yet
    bool startQueued_ = false;
    bool destroyRequested_ = false;
};

namespace detail {

// Whether T (or a base of it below Component) overrides update or fixedUpdate, found at compile
// time. The probe derives from T so that it may name T's protected overrides; where it cannot
// tell (a final class, a private override, an overloaded name) it answers yes, which only costs
// the call.
template <class T> struct CallbackProbe : T {
    template <class P> static constexpr bool updateOverridden(decltype(&P::update)*) {
        return !std::is_same_v<decltype(&P::update), void (Component::*)()>;
    }
    template <class P> static constexpr bool updateOverridden(...) { return true; }
    template <class P> static constexpr bool fixedUpdateOverridden(decltype(&P::fixedUpdate)*) {
        return !std::is_same_v<decltype(&P::fixedUpdate), void (Component::*)()>;
    }
    template <class P> static constexpr bool fixedUpdateOverridden(...) { return true; }
};

template <class T> constexpr bool overridesUpdate() {
    if constexpr (std::is_final_v<T>) {
        return true;
    } else {
        return CallbackProbe<T>::template updateOverridden<CallbackProbe<T>>(nullptr);
    }
}

template <class T> constexpr bool overridesFixedUpdate() {
    if constexpr (std::is_final_v<T>) {
        return true;
    } else {
        return CallbackProbe<T>::template fixedUpdateOverridden<CallbackProbe<T>>(nullptr);
    }
}

} // namespace detail

} // namespace engine

// The template members above are defined after SceneObject.
#include "engine/core/SceneObject.h"
