#include "engine/core/SceneSwitcher.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

void SceneSwitcher::switchPending() {
    if (pending_.empty()) {
        return;
    }
    const std::string name = std::move(pending_);
    pending_.clear();
    World::guarded([&] { switchTo(name); });
}

void SceneSwitcher::unload() {
    world_.forEachService([](Subsystem& service) { service.sceneUnloading(); });
    world_.tearDownScene();
}

void SceneSwitcher::switchTo(const std::string& registeredName) {
    World& w = world_;
    // A copy: the builder may change the registry.
    const SceneRegistry::Builder builder = SceneRegistry::builder(registeredName);
    w.switching_ = true;
    unload();
    w.scene_.reset(new Scene(registeredName));
    ++w.building_;
    try {
        if (builder) {
            builder(*w.scene_);
        }
    } catch (...) {
        World::logCurrentException();
    }
    --w.building_;
    w.switching_ = false;
    if (const std::string unwired = World::unwiredIn(w.built_); !unwired.empty()) {
        // A scene with a hole in its wiring would only fail later, somewhere, one use at a time.
        w.discardBuiltScene();
        throw std::logic_error("scene \"" + registeredName + "\" not built: " + unwired);
    }
    w.wakeBuilt();
    // One line per load, before the subscribers react, so that a log shows where the player went.
    log::info("Scene loaded: " + registeredName);
    w.hook([&] { w.sceneLoaded.raise(*w.scene_); });
}

} // namespace engine
