// The animals' physics tuning on real Bullet: a kick at the launcher's speed travels up the
// playfield, slows down and comes to rest before the water, for every kind; heavier kinds shove
// lighter ones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "content/kit/Playfield.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/ScopedWorld.h"

namespace {

using GameSystem::MergeObjectLevel;
namespace pf = content::playfield;

engine::Rigidbody& kickedAnimal(MergeObjectLevel kind, glm::vec3 at, glm::vec3 direction) {
    auto& o = engine::createObject("Animal");
    o.transform().setPosition(at);
    content::addAnimalBody(o, kind);
    auto& body = *o.getComponent<engine::Rigidbody>();
    body.setIsKinematic(false);
    body.addForce(glm::normalize(direction) * pf::tuning::KICK_SPEED, engine::ForceMode::VelocityChange);
    return body;
}

struct Travel {
    float distance = 0;
    float secondsToRest = -1; // below 0.1 units/s
    bool sleeping = false;
};

Travel follow(testing_support::ScopedWorld& w, engine::Rigidbody& body, float seconds) {
    const glm::vec3 start = body.position();
    Travel t;
    for (float s = 0; s < seconds; s += 0.02f) {
        w.run(1, 0.02f);
        if (t.secondsToRest < 0 && glm::length(body.velocity()) < 0.1f) {
            t.secondsToRest = s + 0.02f;
        }
    }
    t.distance = glm::length(body.position() - start);
    t.sleeping = body.isSleeping();
    return t;
}

TEST(KickTuning, AKickTravelsUpTheFieldAndComesToRestBeforeTheWater) {
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(content::animalTraits(MergeObjectLevel(k)).name);
        testing_support::ScopedWorld w;
        auto& body = kickedAnimal(MergeObjectLevel(k), pf::LAUNCHER_POSITION, {0, 0, 1});
        const Travel t = follow(w, body, 8.f);
        const glm::vec3 rest = body.position();
        // Past the middle of the field, short of the water strip, still in the playing plane.
        EXPECT_GT(rest.z, 3.5f);
        EXPECT_LT(rest.z + content::animalTraits(MergeObjectLevel(k)).radius, pf::WATER_NEAR_Z);
        // Each step keeps (1 - drag * dt) of the speed, then moves: speed / drag * (1 - drag * dt).
        const float expected =
            pf::tuning::KICK_SPEED / pf::tuning::ANIMAL_DRAG * (1 - pf::tuning::ANIMAL_DRAG * 0.02f);
        EXPECT_NEAR(t.distance, expected, 0.1f);
        EXPECT_FLOAT_EQ(rest.y, pf::PLAY_HEIGHT);
        EXPECT_GT(t.secondsToRest, 2.f);
        EXPECT_LT(t.secondsToRest, 5.f);
        EXPECT_TRUE(t.sleeping);
        if (k == 0) {
            std::printf("egg: rests at z %.2f after %.2f units, below 0.1 units/s after %.2f s\n", rest.z,
                        t.distance, t.secondsToRest);
        }
    }
}

TEST(KickTuning, TheSideFenceTurnsAWideKickBackIntoTheField) {
    testing_support::ScopedWorld w;
    auto& fence = engine::createObject("Fence");
    fence.transform().setPosition({pf::HALF_WIDTH + pf::FENCE_THICKNESS / 2, pf::PLAY_HEIGHT, 0});
    auto& box = fence.addComponent<engine::BoxCollider>();
    box.setSize({pf::FENCE_THICKNESS, pf::FENCE_HEIGHT, 2 * pf::HALF_DEPTH});
    box.setBounciness(pf::tuning::FENCE_BOUNCINESS);
    // The widest aim: 60 degrees to the right.
    auto& body = kickedAnimal(MergeObjectLevel::egg, pf::LAUNCHER_POSITION,
                              {std::sin(glm::radians(60.f)), 0, std::cos(glm::radians(60.f))});
    float mostRight = -100;
    for (int i = 0; i < 400; ++i) {
        w.run(1, 0.02f);
        mostRight = std::max(mostRight, body.position().x);
    }
    const float eggRadius = content::animalTraits(MergeObjectLevel::egg).radius;
    EXPECT_LE(mostRight, pf::HALF_WIDTH - eggRadius + 0.05f);
    EXPECT_LT(body.position().x, pf::HALF_WIDTH - eggRadius - 0.2f); // bounced back, not glued to the fence
    EXPECT_GT(body.position().z, pf::LAUNCHER_POSITION.z + 2.f);
}

TEST(KickTuning, AHeavyAnimalShovesALightOneFurtherThanItIsPushedBack) {
    testing_support::ScopedWorld w;
    auto& egg = engine::createObject("Egg");
    egg.transform().setPosition({0, pf::PLAY_HEIGHT, 0});
    content::addAnimalBody(egg, MergeObjectLevel::egg);
    egg.getComponent<engine::Rigidbody>()->setIsKinematic(false);
    auto& goat = kickedAnimal(MergeObjectLevel::goat, {0, pf::PLAY_HEIGHT, -3}, {0, 0, 1});
    w.runFor(6.f, 0.02f);
    EXPECT_GT(egg.transform().position().z, 4.f);
    EXPECT_GT(goat.position().z, -3.f + 1.f); // it keeps going after the hit
    EXPECT_LT(goat.position().z, egg.transform().position().z);
}

} // namespace
