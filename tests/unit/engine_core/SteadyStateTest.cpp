/*
 * Checks that a running world makes no heap allocations once it has settled. Three hundred objects
 * move, rotate and run a routine while the allocation counter is compared over 120 frames.
 */
#include <gtest/gtest.h>


#include "engine/core/World.h"
#include "tests/allocation_counter/AllocationCounter.h"
#include "tests/support/ScopedWorld.h"


namespace {

struct Mover : engine::Component {
    float phase = 0.f;
    int resumes = 0;
    void fixedUpdate() override { transform().translate({0.f, -0.001f, 0.f}); }
    void update() override {
        phase += engine::Time::deltaTime();
        transform().setLocalEulerAngles({0.f, phase * 10.f, 0.f});
    }
    engine::Routine pulse() {
        // Never ends by itself and goes through all three kinds of wait, so each is covered by the
        // count.
        for (;;) {
            co_await engine::waitSeconds(0.1f);
            ++resumes;
            co_await engine::nextFrame();
            co_await engine::waitRealSeconds(0.05f);
        }
    }
};

struct Hooks : engine::Subsystem {
    int steps = 0;
    void fixedStep(float) override { ++steps; }
};

TEST(SteadyState, AFrameOfThreeHundredObjectsAllocatesNothing) {
    testing_support::ScopedWorld scoped;
    Hooks hooks;
    engine::world().addSubsystem(&hooks);
    std::vector<Mover*> movers;
    engine::SceneObject& parent = engine::createObject("field");
    for (int i = 0; i < 300; ++i) {
        engine::SceneObject& o = engine::createObject("animal", &parent);
        Mover& m = o.addComponent<Mover>();
        m.startRoutine(m.pulse());
        movers.push_back(&m);
    }
    // Lets the first starts and waits happen before counting begins.
    for (int i = 0; i < 10; ++i) {
        engine::world().tick(1.f / 60.f);
    }
    const long before = testing_support::allocationCount();
    for (int i = 0; i < 120; ++i) {
        engine::world().tick(1.f / 60.f);
    }
    EXPECT_EQ(testing_support::allocationCount() - before, 0);
    // One round of pulse takes roughly 6 + 1 + 3 frames, so this proves the routines really ran.
    EXPECT_GT(movers.front()->resumes, 10);
    EXPECT_EQ(hooks.steps, 108); // 130 frames of 1/60 s, in steps of 0.02 s
    // The world holds a pointer to hooks, which is destroyed before scoped because it was declared
    // later.
    engine::world().removeSubsystem(&hooks);
}

} // namespace
