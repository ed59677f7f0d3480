/*
 * Checks actions that run after a delay: the ordered steps of a sequence player and single actions
 * started by a component. The fixture builds small functions that record a name, or a name with
 * the real time, and the tests advance the world by frames and compare the records. Setting the
 * time scale to zero separates the real clock from the game clock. Other tests end, disable or
 * deactivate the owning object, or let a step throw, to see which waiting actions still run.
 */
#include "Scripts/GameSystem/ExecuteAfterDelay.h"
#include "Scripts/GameSystem/MethodSequence.h"
#include "Scripts/GameSystem/SequencePlayer.h"

#include "tests/support/ScopedWorld.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using GameSystem::DelayClock;
using GameSystem::MethodSequence;
using GameSystem::SequencePlayer;

constexpr float FRAME = 1.f / 60.f;

// A component that starts execute-after-delay routines for itself, as the game's owners do.
class Delayer : public engine::Component {
public:
    // The component starts the routine on itself, so the routine is tied to that component's
    // object.
    void later(float delay, DelayClock clock, std::function<void()> action) {
        startRoutine(GameSystem::executeAfterDelay(delay, std::move(action), clock));
    }
};

class Sequences : public testing::Test {
protected:
    // The player is created in the world, so the world member has to be declared before it.
    Sequences() : player(engine::createObject("Player").addComponent<SequencePlayer>()) {}

    // The name is copied into the function because the function runs after this call has returned.
    std::function<void()> note(std::string what) {
        return [this, what] { calls.push_back(what); };
    }
    std::function<void()> stamp(std::string what) {
        // Real time is recorded because game time stands still in the pause test.
        return [this, what] { stamps.push_back({what, engine::Time::realtimeSinceStartup()}); };
    }

    testing_support::ScopedWorld world;
    SequencePlayer& player;
    std::vector<std::string> calls;
    struct Stamp {
        std::string what;
        float at;
    };
    std::vector<Stamp> stamps;
};

TEST_F(Sequences, StepsWithoutDelaysRunInsideTheCallInOrder) {
    MethodSequence sequence;
    sequence.addMethod(0.f, 0.f, note("first"), note("first done"));
    // A negative delay and a NaN both count as no delay.
    sequence.addMethod(-1.f, NAN, note("second"), note("second done")); // neither waits
    sequence.addMethod(0.f, 0.f, {}, note("callback only"));
    sequence.addMethod(0.f, 0.f, note("method only"), {});
    player.playSequence(sequence);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first done", "second", "second done",
                                               "callback only", "method only"}));

    calls.clear();
    player.playSequence(MethodSequence{}); // empty: ends at once
    world.run(3);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(world.world().routineCount(), 0u);
}

TEST_F(Sequences, DelaysAreRealTimeAndGoOnInAPause) {
    MethodSequence sequence;
    sequence.addMethod(0.3f, 0.5f, stamp("first"), stamp("first done"));
    sequence.addMethod(0.f, 0.f, stamp("second"));
    player.playSequence(sequence);
    EXPECT_TRUE(stamps.empty());

    engine::Time::setTimeScale(0.f);
    // One second covers both delays: the first step is due at 0.3 and the second half a second
    // later, at about 0.8.
    world.runFor(1.f, FRAME);
    ASSERT_EQ(stamps.size(), 3u);
    EXPECT_EQ(stamps[0].what, "first");
    EXPECT_EQ(stamps[1].what, "first done");
    EXPECT_EQ(stamps[0].at, stamps[1].at); // the callback runs in the same frame
    // Steps run on frames, so one may come up to two frames late but not early, apart from a small
    // rounding allowance.
    EXPECT_GE(stamps[0].at, 0.3f - 1e-4f);
    EXPECT_LE(stamps[0].at, 0.3f + 2 * FRAME);
    EXPECT_GE(stamps[2].at - stamps[0].at, 0.5f - 1e-4f);
    EXPECT_LE(stamps[2].at - stamps[0].at, 0.5f + 2 * FRAME);
}

TEST_F(Sequences, ExecuteAfterDelayWaitsOnItsOwnersClock) {
    Delayer& delayer = engine::createObject("Delayer").addComponent<Delayer>();
    delayer.later(1.f, DelayClock::GameTime, note("game time"));
    delayer.later(1.f, DelayClock::RealTime, note("real time"));
    engine::Time::setTimeScale(0.f);
    world.runFor(2.f, FRAME);
    EXPECT_EQ(calls, std::vector<std::string>{"real time"});

    engine::Time::setTimeScale(1.f);
    // The two paused seconds must count for nothing: 0.9 seconds of game time is still too short,
    // and 0.2 more passes the one second.
    world.runFor(0.9f, FRAME);
    EXPECT_EQ(calls.size(), 1u);
    world.runFor(0.2f, FRAME);
    EXPECT_EQ(calls, (std::vector<std::string>{"real time", "game time"}));
}

TEST_F(Sequences, ExecuteAfterDelayOfZeroRunsOnALaterFrame) {
    Delayer& delayer = engine::createObject("Delayer").addComponent<Delayer>();
    for (DelayClock clock : {DelayClock::GameTime, DelayClock::RealTime}) {
        calls.clear();
        delayer.later(0.f, clock, note("zero"));
        delayer.later(NAN, clock, note("nan"));
        delayer.later(0.f, clock, {}); // no action: nothing to call
        // Unlike a sequence step without delay, an action with zero or NaN delay does not run
        // inside the call that starts it; it runs in the next frame.
        EXPECT_TRUE(calls.empty());
        world.run(1);
        EXPECT_EQ(calls, (std::vector<std::string>{"zero", "nan"}));
    }
}

TEST_F(Sequences, NothingMoreRunsOnceThePlayersObjectIsGone) {
    MethodSequence sequence;
    sequence.addMethod(0.f, 0.5f, note("first"));
    sequence.addMethod(0.f, 0.f, note("second"));
    player.playSequence(sequence);
    Delayer& delayer = player.sceneObject().addComponent<Delayer>();
    delayer.later(0.5f, DelayClock::GameTime, note("pending action"));
    // By now "first" has run, inside playSequence, while the second step and the other action
    // still have most of their half second to wait.
    world.run(3);
    engine::destroy(player.sceneObject());
    world.runFor(1.f, FRAME);
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
}

TEST_F(Sequences, DeactivationStopsTheRoutinesButDisablingThePlayerDoesNot) {
    MethodSequence sequence;
    sequence.addMethod(0.2f, 0.f, note("after disable"));
    player.playSequence(sequence);
    // Disabling the component leaves its routine running; only deactivating the object, further
    // down, ends it.
    player.setEnabled(false);
    world.runFor(0.5f, FRAME);
    EXPECT_EQ(calls, std::vector<std::string>{"after disable"});

    MethodSequence again;
    again.addMethod(0.2f, 0.f, note("after deactivation"));
    player.playSequence(again);
    player.sceneObject().setActive(false);
    world.runFor(0.5f, FRAME);
    // Making the object active again does not resume the sequence that was waiting.
    player.sceneObject().setActive(true);
    world.runFor(0.5f, FRAME);
    EXPECT_EQ(calls, std::vector<std::string>{"after disable"});
}

TEST_F(Sequences, AFailingStepEndsItsSequenceOnlyAndIsLogged) {
    MethodSequence failing;
    failing.addMethod(0.1f, 0.f, note("before"));
    // The exception also skips this step's own callback, besides the steps after it. The other
    // sequence on the same player still finishes.
    failing.addMethod(
        0.f, 0.f, [] { throw std::runtime_error("step failed"); }, note("its callback"));
    failing.addMethod(0.f, 0.f, note("after"));
    MethodSequence other;
    other.addMethod(0.2f, 0.f, note("other sequence"));

    engine::log::Capture capture;
    player.playSequence(failing);
    player.playSequence(other);
    world.runFor(0.5f, FRAME);
    EXPECT_EQ(calls, (std::vector<std::string>{"before", "other sequence"}));
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_NE(capture.errors()[0].find("step failed"), std::string::npos);
}

TEST_F(Sequences, ThePlayerKeepsItsOwnCopyOfTheSteps) {
    {
        MethodSequence scoped;
        scoped.addMethod(0.1f, 0.f, note("played"));
        player.playSequence(scoped);
        // Added after the call, so it is not in the player's copy and must not run.
        scoped.addMethod(0.f, 0.f, note("added later"));
    } // the caller's sequence is gone while it plays
    world.runFor(0.3f, FRAME);
    EXPECT_EQ(calls, std::vector<std::string>{"played"});
}

} // namespace
