/*
 * Runs farm items with idle motion through simulated frames and checks where they end up. A shared
 * helper builds each item at a known position, turn and colour, and a second one compares its
 * current state with those same values, so the two must change together. The tests then hide
 * items, switch the reduced motion setting through the settings store, or start a hop, and look at
 * the pose again after a chosen number of frames. The last test counts allocations instead of
 * poses.
 */
#include "Scripts/Farm/IdleMotion.h"
#include "Scripts/Ui/ReducedMotion.h"

#include "tests/allocation_counter/AllocationCounter.h"
#include "tests/support/ScopedWorld.h"
#include "tests/support/TestDir.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Farm::IdleMotion;
using Kind = Farm::IdleMotion::Kind;

class IdleMotionTest : public testing::Test {
protected:
    // The folder is set before the store is reset, so that settings are not taken from an earlier
    // test's folder. This matters because the hop test ends with reduced motion still on.
    void SetUp() override {
        engine::paths::setConfigDir(dir.file("config"));
        engine::SettingsStore::resetInstance();
    }
    void TearDown() override {
        engine::SettingsStore::resetInstance();
        engine::paths::setConfigDir("");
    }
    // An item placed at `at`, turned by 30 degrees, with one motion of each kind given.
    static engine::SceneObject& item(Kind kind, glm::vec3 at) {
        engine::SceneObject& o = engine::createObject("Item");
        o.addComponent<engine::MeshRenderer>(engine::MeshKind::Box, engine::Color(0.3f, 0.6f, 0.9f));
        auto& m = o.addComponent<IdleMotion>();
        m.kind = kind;
        // The 0.3 shared by Bob, Wander and Shimmer is below the 0.5 distance limit that the first
        // test puts on every kind.
        m.amplitude = kind == Kind::Spin ? 90.f : kind == Kind::Sway ? 5.f : 0.3f;
        m.speed = 0.5f;
        // Placed after it was made, as the farm places its items.
        o.transform().setLocalPosition(at);
        // A turn other than zero exposes a motion that resets to no rotation: the dot product
        // would be cos 15° = 0.966, which counts as moved.
        o.transform().setLocalEulerAngles({0.f, 30.f, 0.f});
        return o;
    }
    // One difference in place, turn or colour is enough, since each kind may show itself in
    // another way. At rest all three must match.
    static bool moved(const engine::SceneObject& o, glm::vec3 at) {
        const glm::quat rest = engine::quatFromEuler({0.f, 30.f, 0.f});
        const float colour = o.getComponent<engine::MeshRenderer>()->color.g;
        // The absolute value is needed because q and -q are the same rotation. The 0.99999 limit
        // lets about half a degree pass as rest.
        return glm::distance(o.transform().localPosition(), at) > 1e-3f ||
               glm::abs(glm::dot(o.transform().localRotation(), rest)) < 0.99999f ||
               std::fabs(colour - 0.6f) > 1e-3f;
    }

    testing_support::TestDir dir;
};

TEST_F(IdleMotionTest, EveryKindMovesAboutWhereItWasPlacedAndIsBackThereWhenHiddenOrCalmed) {
    testing_support::ScopedWorld scoped;
    const Kind kinds[] = {Kind::Bob, Kind::Sway, Kind::Spin, Kind::Wander, Kind::Shimmer};
    std::vector<engine::SceneObject*> items;
    for (int i = 0; i < 5; ++i) {
        items.push_back(&item(kinds[i], {2.f * static_cast<float>(i), 0.f, 5.f}));
    }
    const auto at = [](int i) { return glm::vec3(2.f * static_cast<float>(i), 0.f, 5.f); };
    scoped.runFor(0.7f);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(moved(*items[i], at(i))) << "kind " << i;
        // Never far from its place: a little life, not a walk away.
        EXPECT_LT(glm::distance(items[i]->transform().localPosition(), at(i)), 0.5f) << "kind " << i;
    }

    for (int i = 0; i < 5; ++i) {
        // No frame runs before the check, so the deactivation itself must put the item back.
        items[i]->setActive(false);
        EXPECT_FALSE(moved(*items[i], at(i))) << "kind " << i << " hidden";
        items[i]->setActive(true);
    }
    scoped.runFor(0.5f);

    engine::SettingsStore::instance().setInt(Ui::ReducedMotion::KEY, 1);
    // One frame is all the items get to notice the setting and return.
    scoped.run(1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(moved(*items[i], at(i))) << "kind " << i << " with reduced motion";
    }
    scoped.runFor(1.f);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(moved(*items[i], at(i))) << "kind " << i << " stays calm";
    }
    engine::SettingsStore::instance().setInt(Ui::ReducedMotion::KEY, 0);
    scoped.runFor(0.7f);
    EXPECT_TRUE(moved(*items[0], at(0))) << "moves again once the setting is off";
}

// A tapped animal's hop rises over whatever motion it has, comes down again where the motion
// would have it, and under reduced motion does not happen.
TEST_F(IdleMotionTest, AHopRisesOverTheMotionAndLandsWhereTheMotionIs) {
    testing_support::ScopedWorld scoped;
    engine::SceneObject& o = item(Kind::Sway, {1.f, 0.f, 2.f});
    auto& motion = *o.getComponent<IdleMotion>();
    scoped.runFor(0.2f);
    motion.hop(0.6f, 0.4f);
    EXPECT_TRUE(motion.isHopping());
    float highest = 0.f;
    for (int i = 0; i < 30; ++i) {
        scoped.run(1);
        highest = std::max(highest, o.transform().localPosition().y);
    }
    // Height is sampled once per frame, so the peak can fall between two samples; hence the wide
    // tolerance.
    EXPECT_NEAR(highest, 0.6f, 0.05f);
    EXPECT_FALSE(motion.isHopping());
    EXPECT_NEAR(o.transform().localPosition().y, 0.f, 1e-4f) << "back on the ground";

    engine::SettingsStore::instance().setInt(Ui::ReducedMotion::KEY, 1);
    motion.hop();
    for (int i = 0; i < 30; ++i) {
        scoped.run(1);
        // Checked on each frame, as a look at the end alone would miss a hop that had already
        // landed.
        EXPECT_FALSE(moved(o, {1.f, 0.f, 2.f})) << "frame " << i;
    }
}

TEST_F(IdleMotionTest, AFarmFullOfMotionAllocatesNothingFrameByFrame) {
    testing_support::ScopedWorld scoped;
    const Kind kinds[] = {Kind::Bob, Kind::Sway, Kind::Spin, Kind::Wander, Kind::Shimmer};
    for (int i = 0; i < 200; ++i) {
        item(kinds[i % 5], {static_cast<float>(i), 0.f, 0.f});
    }
    // Warm-up frames keep one-time allocations of the 200 new items, 40 of each kind, out of the
    // count.
    scoped.run(10);
    const long before = testing_support::allocationCount();
    scoped.run(120);
    EXPECT_EQ(testing_support::allocationCount() - before, 0);
}

} // namespace
