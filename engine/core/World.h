#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

// An engine service that takes part in the frame (input, physics, rendering, audio). The world
// does not own it; a subsystem removes itself (removeSubsystem) before it goes away.
struct Subsystem {
    virtual ~Subsystem() = default;
    virtual void beforeFrame() {}           // first in the frame: input
    virtual void fixedStep(float /*dt*/) {} // after every fixedUpdate pass: physics
    virtual void render() {}                // after the routines
    virtual void sceneUnloading() {} // before the active scene's objects are torn down (still activeScene())
    virtual void worldReset() {}     // World::reset() drops every subsystem after this
};

// The one world of the process: the loaded scene, the clocks, the frame loop.
//
// One frame, tick(realDelta):
//   clocks advance -> beforeFrame hooks (input) -> as many fixed steps as scaled time owes
//   (start for new components, fixedUpdate, then every subsystem's fixedStep) -> start for new
//   components, update -> routines whose wait is over -> render hooks -> end of frame
//   (destructions, then a pending scene switch, then sceneLoaded).
class World {
public:
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // A fresh world for tests: tears the scene down (with onDisable/onDestroy), drops the
    // subsystems, the sceneLoaded subscribers and any pending switch, resets the clocks and
    // opens an empty untitled scene. Scene builders and templates stay registered.
    static void reset();

    // --- objects ---
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // Builds the template's tree, applies its tag and local position, rotation and scale (taken
    // as world values under the parent when worldPositionStays), wires it under the parent (or
    // the scene's roots) and wakes it: awake/onEnable of its active objects run before return.
    SceneObject& instantiate(const ObjectTemplate& objectTemplate, SceneObject* parent = nullptr,
                             bool worldPositionStays = false);
    SceneObject& instantiate(const ObjectTemplate& objectTemplate, glm::vec3 position, glm::quat rotation,
                             SceneObject* parent = nullptr);
    // Deferred to the end of the frame; children go with it. Repeated calls are ignored.
    void destroy(SceneObject& object);
    void destroy(Component& component);

    // --- scenes ---
    Scene& activeScene() { return *scene_; }
    // Switches at the end of the frame (the last request wins). Unknown name: std::invalid_argument.
    void loadScene(std::string_view name);
    // Switches at once; for start-up and tests, not from inside a frame (std::logic_error).
    void loadSceneNow(std::string_view name);
    bool sceneSwitchPending() const { return !pendingScene_.empty(); }
    // Raised after a switch, once the new scene's objects are awake. Errors are logged.
    Event<Scene&> sceneLoaded;

    // --- frame ---
    void tick(float realDelta);
    bool inFrame() const { return inFrame_; }
    void addSubsystem(Subsystem* subsystem);
    void removeSubsystem(Subsystem* subsystem);

    // --- searches (all loaded scenes, hierarchy order: roots in order, depth first) ---
    template <class T> std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (SceneObject* root : scene_->rootObjects()) {
            root->collectInChildren(out, includeInactive);
        }
        return out;
    }
    template <class T> T* findObjectOfType(bool includeInactive = false) const {
        for (SceneObject* root : scene_->rootObjects()) {
            if (T* t = root->getComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    // Active objects only unless asked.
    SceneObject* findWithTag(std::string_view tag, bool includeInactive = false) const;
    std::vector<SceneObject*> findObjectsWithTag(std::string_view tag, bool includeInactive = false) const;
    // By name or by a path of names from a root ("Canvas/Panel").
    SceneObject* find(std::string_view path) const;

    // Live objects and components, for diagnostics and tests.
    std::size_t objectCount() const { return objectCount_; }
    std::size_t componentCount() const;
    std::size_t routineCount() const;

    // --- used by SceneObject and Component ---
    void attachComponent(SceneObject& object, std::unique_ptr<Component> component);
    void setActive(SceneObject& object, bool active);
    void setEnabled(Component& component, bool enabled);
    void setParent(SceneObject& object, SceneObject* parent, bool worldPositionStays);
    RoutineHandle startRoutine(Component& owner, Routine routine);
    void stopRoutine(Component& owner, RoutineHandle handle);
    void stopAllRoutines(Component& owner);
    bool isRoutineRunning(const Component& owner, RoutineHandle handle) const;

    // Runs fn and logs what escapes it at error level; true when nothing escaped.
    template <class F> static bool guarded(F&& fn) {
        try {
            fn();
            return true;
        } catch (...) {
            logCurrentException();
            return false;
        }
    }
    static void logCurrentException();

private:
    friend World& world();
    World();

    struct RoutineSlot {
        Component* owner = nullptr;
        Routine::Handle handle;
        std::uint64_t id = 0;
        bool running = false;
        bool stopped = false;
    };
    struct Impl;

    SceneObject& newObject(std::string name, SceneObject* parent);
    void wake(SceneObject& object);
    void refreshActivity(SceneObject& object);
    void activate(SceneObject& object);
    void deactivate(SceneObject& object);
    void awakeComponent(Component& c);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void runStarts();
    void runFixedSteps();
    void runUpdates();
    void runRoutines();
    void resumeRoutine(std::size_t index);
    void killRoutine(RoutineSlot& slot);
    void finishSlot(RoutineSlot& slot);
    void compactRoutines();
    void endOfFrame();
    void processDestructions();
    void invoke(Component& component, void (Component::*callback)());
    // Like guarded(), and counted as a callback (no loadSceneNow or reset from inside).
    template <class F> void hook(F&& fn) {
        ++callbackDepth_;
        guarded(fn);
        --callbackDepth_;
    }
    bool busy() const;
    void wakeBuilt();
    SceneObject& instantiateImpl(const ObjectTemplate& objectTemplate, SceneObject* parent,
                                 bool worldPositionStays, const glm::vec3* position,
                                 const glm::quat* rotation);
    void teardownDisable(SceneObject& object);
    void teardownDestroy(SceneObject& object);
    void retire(SceneObject& object);
    void retireComponent(Component& component);
    void removeComponentNow(Component& component);
    void detach(SceneObject& object);
    void freeObject(SceneObject& object);
    void unloadScene();
    void switchScene(const std::string& registeredName);
    void compactComponents();
    void clear();

    std::unique_ptr<Scene> scene_;
    std::vector<Component*> components_; // registration order; null slots until compaction
    std::size_t liveComponents_ = 0;
    std::vector<Component*> pendingStart_;
    std::vector<RoutineSlot> routines_;
    std::uint64_t nextRoutineId_ = 1;
    int routineDepth_ = 0;
    std::vector<Ref<SceneObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<Subsystem*> subsystems_;
    std::vector<Ref<SceneObject>> built_; // objects made while a template or scene was being built
    int building_ = 0;
    std::string pendingScene_;
    std::size_t objectCount_ = 0;
    int callbackDepth_ = 0;
    bool inFrame_ = false;
    bool switching_ = false;
    bool componentsDirty_ = false;
};

World& world();

// Shortcuts to world().
SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
SceneObject& instantiate(const ObjectTemplate& objectTemplate, SceneObject* parent = nullptr,
                         bool worldPositionStays = false);
SceneObject& instantiate(const ObjectTemplate& objectTemplate, glm::vec3 position, glm::quat rotation,
                         SceneObject* parent = nullptr);
void destroy(SceneObject& object);
void destroy(Component& component);
template <class T> std::vector<T*> findObjectsOfType(bool includeInactive = false) {
    return world().findObjectsOfType<T>(includeInactive);
}
template <class T> T* findObjectOfType(bool includeInactive = false) {
    return world().findObjectOfType<T>(includeInactive);
}
SceneObject* findWithTag(std::string_view tag);
std::vector<SceneObject*> findObjectsWithTag(std::string_view tag);

} // namespace engine
