#pragma once

#include <string>
#include <string_view>

namespace engine {

class World;

// The world's scene changes. A requested switch waits for the end of the frame (the last request
// wins); a switch tears the active scene down (every onDisable, then every onDestroy, also for
// objects the callbacks make on the way), builds the next scene, wakes its objects and raises
// World::sceneLoaded.
class SceneSwitcher {
public:
    explicit SceneSwitcher(World& world) : world_(world) {}

    // Names must be resolved already (SceneRegistry::resolve).
    void request(std::string registeredName) { pending_ = std::move(registeredName); }
    void cancel() { pending_.clear(); }
    bool pending() const { return !pending_.empty(); }
    // Carries out the pending request, if any.
    void switchPending();

    // A scene whose build leaves a required reference empty (Component::requiredWires) is not
    // woken: its objects go without a callback, the scene stays empty and std::logic_error names
    // every missing wire (a pending switch logs it).
    void switchTo(const std::string& registeredName);
    // Tears the active scene down and leaves it empty (not loaded).
    void unload();

private:
    World& world_;
    std::string pending_;
};

} // namespace engine
