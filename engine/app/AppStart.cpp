/*
 * Keeps the start-up operations in one process-wide list and runs those of a given phase one after
 * another, logging ordinary failures so that one broken operation does not hold up the rest.
 */
#include "engine/app/AppStart.h"

#include "engine/core/Log.h"

#include <exception>
#include <vector>

namespace engine {
namespace {

struct Hook {
    AppStartPhase phase;
    std::string name;
    std::function<void()> operation;
};

// Built on the first call, so registering works even during static initialisation.
std::vector<Hook>& hooks() {
    static std::vector<Hook> list;
    return list;
}

} // namespace

void AppStart::add(AppStartPhase phase, std::string name, std::function<void()> operation) {
    hooks().push_back(Hook{phase, std::move(name), std::move(operation)});
}

void AppStart::run(AppStartPhase phase) {
    // The loop walks a copy because an operation may call add() or clear(), which would invalidate
    // iterators into the live list.
    const std::vector<Hook> snapshot = hooks();
    for (const Hook& hook : snapshot) {
        if (hook.phase != phase || !hook.operation) {
            continue;
        }
        try {
            hook.operation();
        } catch (const StartupError&) {
            throw;
        } catch (const std::exception& e) {
            log::error("start-up operation " + hook.name + " failed: " + e.what());
        } catch (...) {
            log::error("start-up operation " + hook.name + " failed");
        }
    }
}

void AppStart::clear() {
    hooks().clear();
}

} // namespace engine
