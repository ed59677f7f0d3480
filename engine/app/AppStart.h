#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace engine {

// Thrown by a start-up operation when the app cannot run at all (its data cannot be used): the
// message is for the player, one plain sentence naming the file and the reason. AppStart::run lets
// it through at once, and the runner shows it and exits with code 1.
//
// Some causes have a way on that the player may choose in a window (a damaged save: start a new
// game). Then `startAfresh` puts the cause aside, never destroying it, and the runner runs the
// BeforeFirstScene operations again; `startAfreshLabel` names the choice on its button.
class StartupError : public std::runtime_error {
public:
    explicit StartupError(const std::string& message, std::function<void()> startAfresh = {},
                          std::string startAfreshLabel = {})
        : std::runtime_error(message), startAfresh_(std::move(startAfresh)),
          startAfreshLabel_(std::move(startAfreshLabel)) {}

    const std::function<void()>& startAfresh() const { return startAfresh_; }
    const std::string& startAfreshLabel() const { return startAfreshLabel_; }

private:
    std::function<void()> startAfresh_;
    std::string startAfreshLabel_;
};

// The two moments at start-up where static operations run, like the game engine's
// "run on load" attributes.
enum class AppStartPhase { BeforeSplash, BeforeFirstScene };

// Static operations registered for a start-up phase. The app runner calls run(BeforeSplash), then
// run(BeforeFirstScene) just before it loads the first scene.
//
// Register from registerContent() (or code it calls): a static registrar object in a file of a
// static library that nothing else references is dropped by the linker and never runs.
class AppStart {
public:
    // `name` appears in the log if the operation fails.
    static void add(AppStartPhase phase, std::string name, std::function<void()> operation);
    // Runs the phase's operations in registration order (those registered while it runs wait for
    // the next run). An error escaping one is logged at error level and the next one still runs;
    // a StartupError ends the run and reaches the caller.
    static void run(AppStartPhase phase);
    // Forgets every registration (tests).
    static void clear();

    struct Registrar {
        Registrar(AppStartPhase phase, std::string name, std::function<void()> operation) {
            add(phase, std::move(name), std::move(operation));
        }
    };
};

} // namespace engine
