/*
 * Drives particle systems through simulated frames and checks their counts, clocks and play states
 * against hand-worked numbers. Time advances only through the scoped world's run(), at 60 frames a
 * second, or runFor(), which takes seconds. Most tests get a stopped, empty system from
 * makeSystem(), adjust its fields and then call play(), so that the settings are in place before
 * the first particle is made. Counts that depend on a rate allow one particle of difference,
 * because emission falls on frame boundaries.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "tests/support/ScopedWorld.h"

using engine::ParticleSystem;
using testing_support::ScopedWorld;

namespace {

constexpr float FRAME = 1.f / 60.f;

// Adding the component to an active object starts it playing, so the helper stops and clears it
// before changing the settings. The fixed seed makes runs repeatable and gives two systems built
// here the same random sequence. Callers must call play() themselves.
ParticleSystem& makeSystem(bool looping, float duration, float rate, float lifetime) {
    auto& ps = engine::createObject("Effect").addComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.stop(false, engine::ParticleStopBehavior::StopEmittingAndClear);
    ps.looping = looping;
    ps.duration = duration;
    ps.rateOverTime = rate;
    ps.startLifetime = lifetime;
    ps.randomSeed = 7;
    return ps;
}

} // namespace

TEST(ParticleSystem, PlaysOnActivationAndClearsOnDeactivation) {
    ScopedWorld scoped;
    auto& obj = engine::createObject("Effect");
    auto& ps = obj.addComponent<ParticleSystem>();
    EXPECT_TRUE(ps.isPlaying());
    scoped.run(30);
    EXPECT_GT(ps.particleCount(), 0);

    // Deactivation does more than a plain stop(): the particles go as well, and reactivation
    // begins again at time zero.
    obj.setActive(false);
    EXPECT_TRUE(ps.isStopped());
    EXPECT_EQ(ps.particleCount(), 0);
    obj.setActive(true);
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_FLOAT_EQ(ps.time(), 0.f);
}

TEST(ParticleSystem, RateEmitsTheExpectedCountAndParticlesDieAtTheirLifetime) {
    ScopedWorld scoped;
    auto& ps = makeSystem(true, 10.f, 30.f, 0.5f);
    ps.play();
    scoped.run(30); // 0.5 s at 30 per second: 15 made, the first ones at the end of their life
    EXPECT_NEAR(ps.particleCount(), 15, 1);
    scoped.run(60);
    // In the steady state as many are alive as are made in one lifetime.
    EXPECT_NEAR(ps.particleCount(), 15, 1);
    for (const auto& p : ps.particles()) {
        EXPECT_LT(p.age, p.lifetime);
    }
}

TEST(ParticleSystem, OneShotStopsAfterDurationOnceItsParticlesAreGone) {
    ScopedWorld scoped;
    // Half a second at 20 per second makes about 10 particles, and with a lifetime of 1 s none of
    // them has died at the 0.6 s check.
    auto& ps = makeSystem(false, 0.5f, 20.f, 1.f);
    ps.play();
    scoped.runFor(0.6f);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying()) << "particles still alive keep it playing";
    const int out = ps.particleCount();
    EXPECT_NEAR(out, 10, 1);
    scoped.runFor(0.2f);
    EXPECT_EQ(ps.particleCount() <= out, true) << "nothing new after the duration";
    // This brings the total to 1.8 s. The last particle was made by 0.5 s and so is gone by 1.5 s,
    // which lets the system stop by itself.
    scoped.runFor(1.f);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(ps.isStopped());
    EXPECT_FALSE(ps.isAlive());

    ps.play(); // a finished one-shot starts over
    EXPECT_TRUE(ps.isEmitting());
}

TEST(ParticleSystem, StopKeepsOrClearsParticlesAndPlayRestarts) {
    ScopedWorld scoped;
    // The 2 s lifetime outlasts the 31 frames run below, so a change in the count could only come
    // from emission or clearing, not from a particle dying.
    auto& ps = makeSystem(true, 1.f, 50.f, 2.f);
    ps.play();
    scoped.run(20);
    const int before = ps.particleCount();
    ASSERT_GT(before, 0);

    ps.stop();
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.isStopped());
    scoped.run(10);
    EXPECT_EQ(ps.particleCount(), before) << "stopped: no emission, particles live on";
    const glm::vec3 moved = ps.particles().front().position;
    scoped.run(1);
    EXPECT_NE(ps.particles().front().position, moved) << "and still move";

    ps.stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps.particleCount(), 0);

    ps.play();
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_FLOAT_EQ(ps.time(), 0.f);
}

TEST(ParticleSystem, PauseFreezesAndPlayResumes) {
    ScopedWorld scoped;
    // Duration and lifetime are both far longer than the test, so neither a new cycle nor a dying
    // particle can blur the comparison before and after the pause.
    auto& ps = makeSystem(true, 5.f, 20.f, 5.f);
    ps.play();
    scoped.run(30);
    ps.pause();
    const int n = ps.particleCount();
    const float t = ps.time();
    const glm::vec3 p = ps.particles().front().position;
    scoped.run(30);
    EXPECT_TRUE(ps.isPaused());
    EXPECT_EQ(ps.particleCount(), n);
    EXPECT_FLOAT_EQ(ps.time(), t);
    EXPECT_EQ(ps.particles().front().position, p);
    ps.play();
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_FLOAT_EQ(ps.time(), t) << "resumes where it was";
}

TEST(ParticleSystem, GameTimeScaleAndSimulationSpeedDriveIt) {
    ScopedWorld scoped;
    // With a lifetime of 100 s nothing dies here, so the particle count equals the number emitted:
    // one second at 60 per second gives 60, or 120 at double speed.
    auto& scaled = makeSystem(true, 100.f, 60.f, 100.f);
    auto& fast = makeSystem(true, 100.f, 60.f, 100.f);
    auto& unscaled = makeSystem(true, 100.f, 60.f, 100.f);
    fast.simulationSpeed = 2.f;
    unscaled.useUnscaledTime = true;
    for (auto* ps : {&scaled, &fast, &unscaled}) {
        ps->play();
    }
    scoped.run(60);
    EXPECT_NEAR(scaled.particleCount(), 60, 1);
    EXPECT_NEAR(fast.particleCount(), 120, 1);

    engine::Time::setTimeScale(0.f);
    // The unscaled system gets a second second of real time and goes from 60 to 120, while the
    // scaled one stands still.
    scoped.run(60);
    EXPECT_NEAR(scaled.particleCount(), 60, 1) << "a paused game stops game-time effects";
    EXPECT_NEAR(unscaled.particleCount(), 120, 1) << "real-time effects go on";
    // The time scale is shared by the whole engine, so it is put back before the test ends.
    engine::Time::setTimeScale(1.f);
}

TEST(ParticleSystem, BurstsDelayAndPoolCapacity) {
    ScopedWorld scoped;
    auto& ps = makeSystem(true, 1.f, 0.f, 10.f);
    // Burst times count from the end of the start delay: 5 particles at 0.25 s and 3 more at 0.75
    // s. The checks fall at about 0.17, 0.37 and 0.87 s, giving 0, 5 and 8. The rate is zero and
    // the lifetime 10 s, so nothing else changes the count.
    ps.bursts = {{0.f, 5}, {0.5f, 3}};
    ps.startDelay = 0.25f;
    ps.maxParticles = 12;
    ps.play();
    scoped.run(10); // within the delay
    EXPECT_EQ(ps.particleCount(), 0);
    scoped.runFor(0.2f);
    EXPECT_EQ(ps.particleCount(), 5);
    scoped.runFor(0.5f);
    EXPECT_EQ(ps.particleCount(), 8);
    scoped.runFor(1.f); // next cycle: 5 more, but the pool holds 12
    EXPECT_EQ(ps.particleCount(), 12);
    // Emitting by hand obeys the same limit: with the pool full the request adds nothing and drops
    // no living particle.
    ps.emit(10);
    EXPECT_EQ(ps.particleCount(), 12);
}

TEST(ParticleSystem, PlayAndStopReachChildSystemsUnlessAsked) {
    ScopedWorld scoped;
    auto& parent = makeSystem(true, 1.f, 10.f, 1.f);
    auto& childObj = engine::createObject("Child", &parent.sceneObject());
    auto& grandObj = engine::createObject("Grandchild", &childObj);
    auto& child = childObj.addComponent<ParticleSystem>();
    auto& grand = grandObj.addComponent<ParticleSystem>();
    // The children were added with their defaults and are already playing, so they are stopped
    // first; otherwise play(false) could not be seen to leave them alone.
    child.stop();
    grand.stop();

    parent.play(false);
    EXPECT_TRUE(parent.isPlaying());
    EXPECT_FALSE(child.isPlaying());
    // The parent is already playing, yet the call still has to reach down to the child and the
    // grandchild.
    parent.play();
    EXPECT_TRUE(child.isPlaying());
    EXPECT_TRUE(grand.isPlaying());
    parent.stop();
    EXPECT_TRUE(child.isStopped());
    EXPECT_TRUE(grand.isStopped());
}

TEST(ParticleSystem, SameSeedSameParticles) {
    ScopedWorld scoped;
    auto& a = makeSystem(true, 1.f, 40.f, 1.f);
    auto& b = makeSystem(true, 1.f, 40.f, 1.f);
    // A range instead of a single speed makes the velocities depend on the random sequence,
    // without which equal seeds would prove little.
    a.startSpeed = {1.f, 4.f};
    b.startSpeed = {1.f, 4.f};
    a.play();
    b.play();
    scoped.run(20);
    ASSERT_EQ(a.particleCount(), b.particleCount());
    for (int i = 0; i < a.particleCount(); ++i) {
        EXPECT_EQ(a.particles()[i].velocity, b.particles()[i].velocity);
    }
}

TEST(ParticleSystem, LifetimeModulesAndWorldPositions) {
    ScopedWorld scoped;
    // The rate is zero, so emit(1) makes the only particle and front() is certain to be it.
    auto& ps = makeSystem(true, 1.f, 0.f, 1.f);
    ps.sceneObject().transform().setPosition({10.f, 0.f, 0.f});
    ps.startColor = engine::Color(1.f, 0.5f, 0.f, 1.f);
    ps.colorOverLifetimeEnd = engine::Color(1.f, 1.f, 1.f, 0.f);
    ps.startSize = 2.f;
    ps.sizeOverLifetimeEnd = 0.f;
    ps.startSpeed = 0.f;
    ps.shape = engine::ParticleShape::Point;
    ps.play();
    ps.emit(1);
    scoped.runFor(0.5f);
    ASSERT_EQ(ps.particleCount(), 1);
    const auto& p = ps.particles().front();
    // At half its life the end values are half applied. They multiply the start values: alpha is 1
    // x 0.5, green stays 0.5 x 1 instead of moving towards 1, and size is 2 x 0.5 = 1.
    EXPECT_NEAR(ps.colorAt(p).a, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(ps.colorAt(p).g, 0.5f);
    EXPECT_NEAR(ps.sizeAt(p), 1.f, 0.04f);
    EXPECT_NEAR(ps.worldPosition(p).x, 10.f, 1e-4f);

    // World space: particles stay where they were made when the object moves.
    ps.simulationSpace = engine::ParticleSimulationSpace::World;
    // The first particle was made in the object's local space, so it is removed before one is made
    // under the new setting.
    ps.clear();
    ps.emit(1);
    ps.sceneObject().transform().setPosition({0.f, 0.f, 0.f});
    EXPECT_NEAR(ps.worldPosition(ps.particles().front()).x, 10.f, 1e-4f);
}

TEST(ParticleSystem, SteadyStateFramesKeepThePool) {
    ScopedWorld scoped;
    // About 200 x 0.5 = 100 particles are alive at once, well below the limit of 500, while new
    // ones keep replacing the dead.
    auto& ps = makeSystem(true, 1.f, 200.f, 0.5f);
    ps.maxParticles = 500;
    ps.play();
    scoped.run(60);
    const auto* data = ps.particles().data();
    const auto capacity = ps.particles().capacity();
    scoped.run(120);
    // An unchanged address and capacity mean that the storage was not reallocated during those 120
    // frames.
    EXPECT_EQ(ps.particles().data(), data);
    EXPECT_EQ(ps.particles().capacity(), capacity);
    EXPECT_EQ(capacity, 500u);
}

TEST(ParticleSystem, RegistryHoldsActiveEnabledSystems) {
    ScopedWorld scoped;
    auto& a = makeSystem(true, 1.f, 1.f, 1.f);
    auto& b = makeSystem(true, 1.f, 1.f, 1.f);
    EXPECT_EQ(ParticleSystem::all().size(), 2u);
    a.setEnabled(false);
    ASSERT_EQ(ParticleSystem::all().size(), 1u);
    EXPECT_EQ(ParticleSystem::all().front(), &b);
    engine::destroy(b.sceneObject());
    // A frame runs before the check, so the test does not ask that destroy() takes effect at once.
    scoped.run(1);
    EXPECT_TRUE(ParticleSystem::all().empty());
}
