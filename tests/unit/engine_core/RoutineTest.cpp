/*
 * Tests when coroutine routines run, wait, stop and fail. Runner holds the routine bodies, which
 * write to a log owned by the fixture; frames() ticks the world and adds "|" after each tick, so
 * the log shows in which frame a line was written. FrameGuard counts the routine frames that are
 * still alive, so a test also sees whether a stopped or failed routine was really destroyed. The
 * log has to be attached to a runner before one of its routines starts.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "tests/support/ScopedWorld.h"
#include "tests/unit/engine_core/Probe.h"

using engine::Routine;
using engine::SceneObject;
using Lines = std::vector<std::string>;

namespace {

// Counts live routine frames through a local whose destructor runs when the frame goes.
int liveFrames = 0;
// The guard is made when the body starts to run, not when the Routine object is created, so a
// routine that never starts is not counted.
struct FrameGuard {
    FrameGuard() { ++liveFrames; }
    ~FrameGuard() { --liveFrames; }
};

struct Runner : engine::Component {
    // Must be set before the first note, which does not check for null.
    Lines* log = nullptr;
    bool traceUpdate = false;
    void note(std::string s) { log->push_back(std::move(s)); }
    void update() override {
        if (traceUpdate) {
            note("update");
        }
    }

    // The name is taken by value, so it is kept in the routine's frame; a reference to the
    // caller's temporary would dangle after the first wait.
    Routine steps(std::string name, int count) {
        FrameGuard guard;
        note(name + ".begin");
        for (int i = 1; i <= count; ++i) {
            co_await engine::nextFrame();
            note(name + "." + std::to_string(i));
        }
        // Follows the last step without a wait, so with count 2 "r.2" and "r.end" fall in the same
        // frame.
        note(name + ".end");
    }
    Routine waitGame(float seconds) {
        FrameGuard guard;
        co_await engine::waitSeconds(seconds);
        note("game@" + std::to_string(engine::Time::frameCount()));
    }
    Routine waitReal(float seconds) {
        FrameGuard guard;
        co_await engine::waitRealSeconds(seconds);
        note("real@" + std::to_string(engine::Time::frameCount()));
    }
    Routine failing() {
        FrameGuard guard;
        note("fail.begin");
        co_await engine::nextFrame();
        throw std::runtime_error("routine went wrong");
    }
    // Has no FrameGuard, so liveFrames counts the parent alone.
    Routine child(bool fail) {
        note("child.begin");
        co_await engine::nextFrame();
        if (fail) {
            throw std::runtime_error("child failed");
        }
        note("child.end");
    }
    Routine parent(bool childFails) {
        FrameGuard guard;
        note("parent.begin");
        try {
            // Starts the child at once and goes on in the same frame in which the child ends:
            // "child.end" and "parent.after" share a frame.
            co_await child(childFails);
            note("parent.after");
        } catch (const std::exception& e) {
            note(std::string("parent.caught:") + e.what());
        }
        // Stands behind the try block so that both outcomes reach it; C++ allows no co_await
        // inside a catch handler.
        co_await engine::nextFrame();
        note("parent.end");
    }
    Routine deactivatesItself() {
        FrameGuard guard;
        note("self.begin");
        co_await engine::nextFrame();
        sceneObject().setActive(false); // stops this very routine once it suspends
        // Still reached, because a running routine is not cut off in the middle; it goes at the
        // next wait.
        note("self.afterDeactivate");
        co_await engine::nextFrame();
        note("self.neverHere");
    }
};

struct RoutineFixture : ::testing::Test {
    testing_support::ScopedWorld scoped;
    engine::log::Capture logCapture;
    Lines log;
    SceneObject* object = nullptr;
    Runner* runner = nullptr;

    void SetUp() override {
        // The counter is a global, so a frame leaked by one test would otherwise spoil the next.
        liveFrames = 0;
        object = &engine::createObject("runner");
        runner = &object->addComponent<Runner>();
        runner->log = &log;
    }
    // The routine lines of the log, without the frame marks.
    Lines fired() const {
        Lines out;
        for (const auto& l : log) {
            if (l != "|") {
                out.push_back(l);
            }
        }
        return out;
    }
    void frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) {
            engine::world().tick(dt);
            log.push_back("|");
        }
    }
};

TEST_F(RoutineFixture, RunsInsideStartUpToTheFirstWaitThenOncePerFrameAfterUpdate) {
    runner->traceUpdate = true;
    runner->startRoutine(runner->steps("r", 2));
    log.push_back("started");
    frames(3);
    // Update comes before the routine in each frame: "update", then "r.1".
    EXPECT_EQ(log, (Lines{"r.begin", "started", "update", "r.1", "|", "update", "r.2", "r.end", "|", "update",
                          "|"}));
    EXPECT_EQ(liveFrames, 0);
    EXPECT_EQ(engine::world().routineCount(), 0u);
}

TEST_F(RoutineFixture, TimeScaleZeroHoldsGameTimeWaitsButNotRealTimeWaits) {
    runner->startRoutine(runner->waitGame(0.5f));
    runner->startRoutine(runner->waitReal(0.5f));
    engine::Time::setTimeScale(0.f);
    frames(60); // one real second
    // 0.5 s at 1/60 s per frame are 30 frames. The game wait has not moved, though 60 frames have
    // gone by.
    EXPECT_EQ(fired(), (Lines{"real@30"}));
    EXPECT_EQ(engine::Time::time(), 0.f);
    engine::Time::setTimeScale(1.f);
    frames(30);
    // The game wait needs its full 30 frames after the scale is back: 60 + 30 gives frame 90.
    EXPECT_EQ(fired(), (Lines{"real@30", "game@90"}));
    EXPECT_EQ(liveFrames, 0);
}

TEST_F(RoutineFixture, StopsWhenTheObjectIsDestroyedOrDeactivatedButNotWhenOnlyDisabled) {
    struct Case {
        const char* name;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing.
        void (*act)(SceneObject&, Runner&);
        bool stopsAtOnce;
        Lines expected;
    };
    const Case cases[] = {
        // Destruction waits for the end of the frame, so the routine still runs in that frame.
        {"destroyed",
         [](SceneObject& o, Runner&) { engine::destroy(o); },
         false,
         {"r.begin", "r.1", "|", "r.2", "|", "|", "|", "|", "|"}},
        {"deactivated",
         [](SceneObject& o, Runner&) { o.setActive(false); },
         true,
         {"r.begin", "r.1", "|", "|", "|", "|", "|", "|"}},
        {"parentDeactivated",
         [](SceneObject& o, Runner&) { o.parent()->setActive(false); },
         true,
         {"r.begin", "r.1", "|", "|", "|", "|", "|", "|"}},
        {"componentDisabled",
         [](SceneObject&, Runner& r) { r.setEnabled(false); },
         false,
         {"r.begin", "r.1", "|", "r.2", "|", "r.3", "r.end", "|", "|", "|", "|"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        SceneObject& parent = engine::createObject("parent");
        SceneObject& o = engine::createObject("o", &parent);
        Runner& r = o.addComponent<Runner>();
        r.log = &log;
        // After the "destroyed" case has run its frames, o and r refer to objects that are gone.
        // This reference then tests false and keeps the block below from touching them.
        const engine::Ref<SceneObject> objectRef = o.ref();
        r.startRoutine(r.steps("r", 3));
        frames(1);
        c.act(o, r);
        if (c.stopsAtOnce) {
            // Deactivation destroys the routine's frame inside the call, without waiting for a
            // tick.
            EXPECT_EQ(liveFrames, 0);
        }
        frames(3);
        if (objectRef) {
            // Coming back does not restart a stopped routine.
            parent.setActive(true);
            o.setActive(true);
            r.setEnabled(true);
        }
        frames(2);
        // Has to come before the cleanup, whose tick adds another "|" to the log.
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(liveFrames, 0);
        engine::destroy(parent);
        // Destruction takes effect at the end of a frame, so this tick clears the tree away before
        // the next case.
        frames(1);
    }
}

TEST_F(RoutineFixture, AnExceptionEndsThatRoutineOnlyAndIsLogged) {
    runner->startRoutine(runner->failing());
    runner->startRoutine(runner->steps("other", 2));
    frames(3);
    EXPECT_EQ(log, (Lines{"fail.begin", "other.begin", "other.1", "|", "other.2", "other.end", "|", "|"}));
    // The error goes to the log once, and "other" still takes both of its steps.
    EXPECT_EQ(logCapture.errors(), (Lines{"routine went wrong"}));
    EXPECT_EQ(liveFrames, 0);
}

TEST_F(RoutineFixture, AwaitedRoutineRunsToItsEndAndPassesItsErrorToTheParent) {
    runner->startRoutine(runner->parent(false));
    frames(3);
    EXPECT_EQ(log, (Lines{"parent.begin", "child.begin", "child.end", "parent.after", "|", "parent.end", "|",
                          "|"}));
    log.clear();
    runner->startRoutine(runner->parent(true));
    frames(3);
    EXPECT_EQ(log, (Lines{"parent.begin", "child.begin", "parent.caught:child failed", "|", "parent.end", "|",
                          "|"}));
    // An error that the parent catches counts as handled and is not logged.
    EXPECT_TRUE(logCapture.errors().empty());
    EXPECT_EQ(liveFrames, 0);
}

TEST_F(RoutineFixture, StopRoutineByHandleAndFromInsideItself) {
    const engine::RoutineHandle a = runner->startRoutine(runner->steps("a", 5));
    const engine::RoutineHandle b = runner->startRoutine(runner->steps("b", 2));
    EXPECT_TRUE(runner->isRoutineRunning(a));
    // Routine a has already written "a.begin" inside startRoutine, but is stopped before its first
    // step.
    runner->stopRoutine(a);
    EXPECT_FALSE(runner->isRoutineRunning(a));
    EXPECT_TRUE(runner->isRoutineRunning(b));
    frames(3);
    EXPECT_EQ(log, (Lines{"a.begin", "b.begin", "b.1", "|", "b.2", "b.end", "|", "|"}));

    log.clear();
    runner->startRoutine(runner->deactivatesItself());
    frames(3);
    EXPECT_EQ(log, (Lines{"self.begin", "self.afterDeactivate", "|", "|", "|"}));
    EXPECT_EQ(liveFrames, 0);
}

TEST_F(RoutineFixture, StartingOnAnInactiveObjectLogsAndGivesAnEmptyHandle) {
    object->setActive(false);
    const engine::RoutineHandle h = runner->startRoutine(runner->steps("r", 1));
    EXPECT_FALSE(h);
    // Even "r.begin" is missing: calling steps() only makes the routine, and its body waits for a
    // successful start.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(logCapture.errors(), (Lines{"routine not started: \"runner\" is inactive"}));
    EXPECT_EQ(liveFrames, 0);
}

TEST_F(RoutineFixture, WaitUntilResumesInTheFirstFrameThePredicateHolds) {
    int counter = 0;
    // Takes the runner and counter as parameters instead of captures, since a coroutine lambda
    // reaches captures through the lambda object, which may be gone when it resumes. The counter
    // itself outlives the routine.
    auto body = [](Runner& r, int& c) -> Routine {
        co_await engine::waitUntil([&c] { return c >= 3; });
        r.note("until@" + std::to_string(engine::Time::frameCount()));
    };
    runner->startRoutine(body(*runner, counter));
    for (int i = 0; i < 5; ++i) {
        // Raised before the tick, so it is 3 during frame 3, where the predicate first holds.
        ++counter;
        frames(1);
    }
    EXPECT_EQ(log, (Lines{"|", "|", "until@3", "|", "|", "|"}));
}

} // namespace
