/*
 * Checks the level rules through direct calls, with no scene or frame loop: the next kind in the
 * merge order, the timer text, the length of an effect and the goal counts. The first three tests
 * walk a table of inputs and expected results, and a failing row prints its inputs. The goal test
 * instead drives one checker through a chain of changes, so its expectations depend on the calls
 * before them.
 */
#include "tests/unit/level_rules/LevelScene.h"

#include <gtest/gtest.h>

#include <limits>

namespace level_tests {
namespace {

using K = MergeObjectLevel;

TEST(NextKindTest, StepsUpBelowTheHighestGoalKindAndWrapsToEggFromItAndAbove) {
    const struct {
        K level;
        K top;
        K next;
    } cases[] = {
        {K::egg, K::goose, K::hatchling},
        {K::hatchling, K::goose, K::chicken},
        {K::chicken, K::goose, K::goose},
        {K::goose, K::goose, K::egg},
        {K::goat, K::goose, K::egg},
        {K::pig, K::goose, K::egg},
        {K::sheep, K::goose, K::egg},
        {K::cow, K::goose, K::egg},
        {K::egg, K::egg, K::egg},
        {K::hatchling, K::egg, K::egg},
        {K::cow, K::egg, K::egg},
        {K::goat, K::goat, K::egg},
        {K::pig, K::goat, K::egg},
        {K::sheep, K::cow, K::cow},
        {K::cow, K::cow, K::egg},
        {K::egg, K::hatchling, K::hatchling},
        {K::hatchling, K::hatchling, K::egg},
    };
    // A level above the top wraps just like one equal to it: goat with top goose gives egg, while
    // sheep with top cow still steps to cow.
    for (const auto& c : cases) {
        EXPECT_EQ(MergeObject::nextKind(c.level, c.top), c.next)
            << "level " << static_cast<int>(c.level) << ", highest goal kind " << static_cast<int>(c.top);
    }
}

TEST(TimerLabelTest, WholeMinutesAndSecondsZeroPadded) {
    const struct {
        float seconds;
        const char* label;
    } cases[] = {
        {90.f, "01:30"}, {125.7f, "02:05"}, {6000.f, "100:00"}, {59.99f, "00:59"},   {60.f, "01:00"},
        {0.5f, "00:00"}, {0.001f, "00:00"}, {3599.9f, "59:59"}, {36000.f, "600:00"},
    };
    // Fractions are dropped, not rounded: 125.7 s counts as 125, or 2 * 60 + 5, giving "02:05".
    // Minutes are not split into hours, so 6000 s reads "100:00".
    for (const auto& c : cases) {
        EXPECT_EQ(Ui::Widgets::LevelTimer::formatTimeLeft(c.seconds), c.label) << c.seconds;
    }
    EXPECT_STREQ(Ui::Widgets::LevelTimer::INFINITY_LABEL, "∞");
}

TEST(EffectDurationTest, LongerOfSoundAndParticlesCappedByAPositiveLimit) {
    const struct {
        float audio, particles, limit, duration;
    } cases[] = {
        {0.8f, 0.5f, 0.f, 0.8f}, {0.3f, 2.f, 0.f, 2.f}, {3.f, 0.5f, 1.f, 1.f},  {0.4f, 0.2f, 1.f, 0.4f},
        {0.f, 0.f, 0.f, 0.f},    {2.f, 0.f, -1.f, 2.f}, {0.f, 0.7f, 0.f, 0.7f},
    };
    for (const auto& c : cases) {
        // Only a positive limit caps: the longer of 3 and 0.5 is cut to 1, but with limit -1 a
        // length of 2 stays.
        EXPECT_FLOAT_EQ(SpecialEffect::prepareTimeLimit(c.audio, c.particles, c.limit), c.duration)
            << c.audio << " " << c.particles << " " << c.limit;
    }
}

TEST(GoalCheckerTest, CountsPerGoalKindNeverBelowZeroAndNeedsAtLeastOneGoal) {
    LevelParams params;
    params.levelGoals = {{K::goose, 3, 0}, {K::chicken, 1, 2}};
    GameSystem::GoalChecker checker(params);
    EXPECT_EQ(*checker.counter(K::chicken), (GameSystem::Counter{1, 2}));
    EXPECT_EQ(checker.counter(K::egg), nullptr);
    EXPECT_FALSE(checker.isGoalsTargetReached());

    checker.increaseCounter(K::egg, 5); // no goal: ignored
    EXPECT_EQ(checker.counter(K::egg), nullptr);
    checker.increaseCounter(K::goose, 1);
    // 0 + 1 - 2 is held at 0, so the later +3 reaches the goose target of 3 exactly.
    checker.increaseCounter(K::goose, -2);
    EXPECT_EQ(checker.counter(K::goose)->actualCount, 0);
    checker.increaseCounter(K::goose, 3);
    EXPECT_TRUE(checker.isGoalsTargetReached());
    // Chicken falls from 2 to 0, below its target of 1: a reached result can be lost again.
    checker.increaseCounter(K::chicken, -2);
    EXPECT_FALSE(checker.isGoalsTargetReached());
    checker.increaseCounter(K::chicken, std::numeric_limits<int>::max());
    checker.increaseCounter(K::chicken, 5);
    EXPECT_EQ(checker.counter(K::chicken)->actualCount, std::numeric_limits<int>::max()) << "no wrap-round";

    // Without goals the answer is false, not true for want of an unmet goal.
    EXPECT_FALSE(GameSystem::GoalChecker(LevelParams{}).isGoalsTargetReached());

    LevelParams twice;
    twice.levelGoals = {{K::goose, 3, 0}, {K::goose, 1, 0}};
    EXPECT_THROW(GameSystem::GoalChecker{twice}, std::invalid_argument);
}

} // namespace
} // namespace level_tests
