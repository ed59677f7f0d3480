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
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneSwitcher.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Time.h"

namespace engine {

// The one world of the process: the loaded scene, its objects and components (made, woken,
// activated and destroyed here), the clocks and the frame loop. The frame's phases are listed
// in FRAME_ORDER (Subsystem.h); routines run in the RoutineScheduler, scene changes in the
// SceneSwitcher.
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
    // A tree that leaves a required reference empty (Component::requiredWires) is taken away
    // without a callback and std::logic_error names the missing wires; inside a scene's build
    // the scene checks it once its builder is done.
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
    // Switches at once; for start-up and tests, not from inside a frame (std::logic_error). A
    // scene that leaves a required reference empty is not built (std::logic_error, see SceneSwitcher).
    void loadSceneNow(std::string_view name);
    bool sceneSwitchPending() const { return scenes_.pending(); }
    // Raised after a switch, once the new scene's objects are awake. Errors are logged.
    Event<Scene&> sceneLoaded;
    // Raised once as the program ends (normally, by a signal or by the window's close), while the
    // scene is still there and before the queued saves are written: what the player did since
    // the last save point can still be kept. Errors are logged.
    Event<> quitting;
    // Raises quitting, once per run; not from inside a frame (std::logic_error).
    void quit();

    // --- frame ---
    void tick(float realDelta);
    bool inFrame() const { return inFrame_; }
    // Services run in rank order in each phase (equal ranks in the order they were added). One
    // added while a phase runs its services joins from the next phase on; one removed is skipped
    // at once.
    void addSubsystem(Subsystem* subsystem, ServiceRank rank = ServiceRank::Default);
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
    friend class SceneObject;
    friend class Component;
    friend class SceneSwitcher;
    World();

    // Reached through SceneObject and Component only.
    void attachComponent(SceneObject& object, std::unique_ptr<Component> component);
    void setActive(SceneObject& object, bool active);
    void setEnabled(Component& component, bool enabled);
    void setParent(SceneObject& object, SceneObject* parent, bool worldPositionStays);
    RoutineHandle startRoutine(Component& owner, Routine routine);
    void stopRoutine(Component& owner, RoutineHandle handle) { routines_.stop(owner, handle); }
    void stopAllRoutines(Component& owner) { routines_.stopAll(owner); }
    bool isRoutineRunning(const Component& owner, RoutineHandle handle) const {
        return routines_.isRunning(owner, handle);
    }

    struct Service {
        Subsystem* subsystem = nullptr; // null once removed during a frame
        ServiceRank rank = ServiceRank::Default;
    };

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
    void endOfFrame();
    // fn(service) for every service, in rank order, as they were when the call began.
    template <class F> void forEachService(F&& fn) {
        // The kept list saves an allocation every phase; a pass inside a pass takes its own.
        std::vector<Subsystem*> nested;
        std::vector<Subsystem*>& list = servicePasses_++ == 0 ? serviceScratch_ : nested;
        list.clear();
        for (const Service& s : services_) {
            if (s.subsystem) {
                list.push_back(s.subsystem);
            }
        }
        for (Subsystem* s : list) {
            if (hasService(s)) {
                hook([&] { fn(*s); });
            }
        }
        --servicePasses_;
    }
    bool hasService(const Subsystem* subsystem) const;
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
    // "Type.field is not wired (on \"path\")" for every required reference left empty among
    // the objects' components, joined by "; "; empty when all are wired.
    static std::string unwiredIn(const std::vector<Ref<SceneObject>>& objects);
    void discardBuiltScene();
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
    void tearDownScene();
    static void compactList(std::vector<Component*>& list, std::size_t Component::*index);
    void compactComponents();
    void clear();

    std::unique_ptr<Scene> scene_;
    // The components whose class has an update / fixedUpdate of its own, in registration order;
    // null slots until compaction. The others are never visited in a frame.
    std::vector<Component*> updaters_;
    std::vector<Component*> fixedUpdaters_;
    std::size_t liveComponents_ = 0;
    std::vector<Component*> pendingStart_;
    RoutineScheduler routines_;
    SceneSwitcher scenes_{*this};
    std::vector<Ref<SceneObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<Service> services_;
    std::vector<Subsystem*> serviceScratch_;
    int servicePasses_ = 0;
    std::vector<Ref<SceneObject>> built_; // objects made while a template or scene was being built
    int building_ = 0;
    std::size_t objectCount_ = 0;
    int callbackDepth_ = 0;
    bool inFrame_ = false;
    bool switching_ = false;
    bool quit_ = false;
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
