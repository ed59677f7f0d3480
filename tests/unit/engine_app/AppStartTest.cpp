/*
 * Registers start-up operations under phases and checks that running a phase calls its own
 * operations in the order they were added. An ordinary exception is logged and the next operation
 * still runs, while a StartupError ends the phase and reaches the caller. The registry is static
 * state, so both tests clear it first, to start from nothing, and again at the end, because the
 * operations hold references to locals of the test.
 */
#include "engine/app/AppStart.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <stdexcept>

using engine::AppStart;
using engine::AppStartPhase;

namespace {

TEST(AppStart, RunsEachPhaseInOrderAndSurvivesAFailingOperation) {
    AppStart::clear();
    std::vector<std::string> calls;
    AppStart::add(AppStartPhase::BeforeFirstScene, "portals", [&] { calls.push_back("portals"); });
    AppStart::add(AppStartPhase::BeforeSplash, "analytics", [&] { calls.push_back("analytics"); });
    AppStart::add(AppStartPhase::BeforeSplash, "broken", [&] {
        calls.push_back("broken");
        throw std::runtime_error("no sdk");
    });
    // The Registrar adds its operation from its constructor, so "late" takes third place, after
    // the one that throws.
    AppStart::Registrar late(AppStartPhase::BeforeSplash, "late", [&] {
        calls.push_back("late");
        // Registered while the phase runs: waits for the next run.
        AppStart::add(AppStartPhase::BeforeSplash, "nested", [&] { calls.push_back("nested"); });
    });

    engine::log::Capture capture;
    AppStart::run(AppStartPhase::BeforeSplash);
    EXPECT_EQ(calls, (std::vector<std::string>{"analytics", "broken", "late"}));
    EXPECT_EQ(capture.errors(), std::vector<std::string>{"start-up operation broken failed: no sdk"});
    calls.clear();
    AppStart::run(AppStartPhase::BeforeFirstScene);
    EXPECT_EQ(calls, std::vector<std::string>{"portals"});
    // "nested" was added but never ran; clearing drops it before the vector it refers to goes
    // away.
    AppStart::clear();
}

TEST(AppStart, AStartupErrorEndsThePhaseAndReachesTheCaller) {
    AppStart::clear();
    std::vector<std::string> calls;
    AppStart::add(AppStartPhase::BeforeFirstScene, "check", [&] {
        calls.push_back("check");
        throw engine::StartupError("The saved game cannot be used");
    });
    AppStart::add(AppStartPhase::BeforeFirstScene, "after", [&] { calls.push_back("after"); });
    engine::log::Capture capture;
    try {
        AppStart::run(AppStartPhase::BeforeFirstScene);
        ADD_FAILURE() << "no error";
    } catch (const engine::StartupError& e) {
        EXPECT_STREQ(e.what(), "The saved game cannot be used");
    }
    EXPECT_EQ(calls, std::vector<std::string>{"check"});
    EXPECT_TRUE(capture.errors().empty()); // the runner reports it, once
    AppStart::clear();
}

} // namespace
