/*
 * Checks three static rules as plain functions, with no world or scene: which kind the launcher
 * offers next, how a swipe turns the aim, and how loud an obstacle hit is. The kind choice is
 * random, so it is sampled many times and the set of results compared; the other two are compared
 * value by value.
 */
#include "Scripts/GameItems/LauncherController.h"
#include "Scripts/GameItems/Obstacle.h"

#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>

namespace {

using GameItems::LauncherController;
using GameSystem::MergeObjectLevel;
using L = MergeObjectLevel;

// The highest kind drawn is maxLevel less the offset, held at egg: goat less 2 is chicken, while
// hatchling less 5 is still egg. A drawn goal kind steps down until a kind is no goal.
TEST(LauncherKindChoice, DrawsUpToTheOffsetBelowTheBestKindAndStepsDownPastGoals) {
    struct Case {
        std::string name;
        L maxLevel;
        int offset;
        std::set<L> goals;
        std::set<L> offered;
    };
    const std::set<L> all{L::egg, L::hatchling, L::chicken, L::goose, L::goat, L::pig, L::sheep, L::cow};
    const Case cases[] = {
        {"defaults give eggs only", L::chicken, 2, {}, {L::egg}},
        {"a goat opens up to chickens", L::goat, 2, {}, {L::egg, L::hatchling, L::chicken}},
        {"a goal kind gives the next lower", L::goat, 2, {L::hatchling}, {L::egg, L::chicken}},
        {"several goal kinds in a row", L::goat, 2, {L::hatchling, L::chicken}, {L::egg}},
        {"the range never goes below egg", L::hatchling, 5, {}, {L::egg}},
        {"no offset",
         L::cow,
         0,
         {L::cow, L::sheep},
         {L::egg, L::hatchling, L::chicken, L::goose, L::goat, L::pig}},
        // An egg goal ends the walk at the lowest kind that is no goal kind.
        {"egg goal", L::chicken, 2, {L::egg}, {L::hatchling}},
        {"egg and hatchling goals", L::goat, 2, {L::egg, L::hatchling}, {L::chicken}},
        {"every kind a goal", L::cow, 0, all, {L::egg}},
    };
    // A fixed seed repeats the same draws on each run; 300 per case leave a kind out of at most
    // eight little chance to stay unseen.
    engine::Random::seed(7);
    for (const Case& c : cases) {
        std::set<L> offered;
        for (int i = 0; i < 300; ++i) {
            offered.insert(LauncherController::chooseObjectLevel(
                c.maxLevel, c.offset, [&](L level) { return c.goals.count(level) > 0; }));
        }
        EXPECT_EQ(offered, c.offered) << c.name;
    }
}

TEST(LauncherAim, TurnsBySensitivityPerScreenWidthWithinSixtyDegrees) {
    struct Case {
        float prevAngle, swipeX, sensitivity, angle;
    };
    // The angle is the previous one plus swipe times sensitivity, held within 60 either way: 0 +
    // 0.5 x 200 = 100 becomes 60, and 60 - 0.25 x 200 gives 10.
    for (const Case c :
         {Case{0.f, 0.5f, 200.f, 60.f}, Case{60.f, -0.25f, 200.f, 10.f}, Case{0.f, -1.f, 25.f, -25.f},
          Case{-50.f, -0.5f, 100.f, -60.f}, Case{10.f, 0.1f, 100.f, 20.f}}) {
        EXPECT_FLOAT_EQ(LauncherController::aimAngle(c.prevAngle, c.swipeX, c.sensitivity), c.angle)
            << c.prevAngle << " + " << c.swipeX << " x " << c.sensitivity;
    }
}

TEST(ObstacleHitVolume, FollowsTheLaunchSpeedAndIsFullWithoutAKick) {
    EXPECT_FLOAT_EQ(GameItems::Obstacle::hitVolume(17.2f, 17.2f), 1.f);
    EXPECT_FLOAT_EQ(GameItems::Obstacle::hitVolume(4.3f, 17.2f), 0.25f);
    // With a launch speed of zero the volume is 1, where a plain division would give infinity or,
    // for 0 / 0, no number.
    EXPECT_FLOAT_EQ(GameItems::Obstacle::hitVolume(3.f, 0.f), 1.f);
    EXPECT_FLOAT_EQ(GameItems::Obstacle::hitVolume(0.f, 0.f), 1.f);
}

} // namespace
