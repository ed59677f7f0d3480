/*
 * Checks how merges become goal counts, a win and a reward. Most tests put a level with chosen
 * goals into a scene, open an EventRecorder and raise merges on the level bus; the processors
 * answer on the same bus and the recorder's lists are compared with the expected ones. No animals
 * are spawned, so the counts follow from the announced kinds alone. The recorder must exist before
 * the first merge, as it sees just what is raised while it is subscribed.
 */
#include "tests/unit/level_rules/LevelScene.h"

#include <gtest/gtest.h>

namespace level_tests {
namespace {

using K = MergeObjectLevel;

// The goal processor and the game processor in a scene without physics; merges are announced on
// the bus as a merge would announce them.
class GoalsTest : public LevelTest {
protected:
    // The level manager comes first because the goals are taken from its levels. The pointer kept
    // in goals is valid as long as this world lives.
    void makeScene(Level level) {
        makeLevelManager(levelsOf(std::move(level)));
        goals = &makeGoalProcessor();
        makeGameProcessor();
    }
    static void merged(K previous, K next) {
        LevelEventBus::getInstance().triggerObjectMerged(previous, next);
    }

    GameSystem::GoalProcessor* goals = nullptr;
};

TEST_F(GoalsTest, ThreeGeeseCompleteTheGoalsAfterTheThirdAndAMergedPairCountsMinusTwo) {
    makeScene(levelWith({{K::goose, 3, 0}}));
    EventRecorder events;
    merged(K::chicken, K::goose);
    merged(K::chicken, K::goose);
    merged(K::goose, K::egg); // the pair is gone
    merged(K::chicken, K::goose);
    merged(K::chicken, K::goose);
    // Four geese have been made by now, but two went into the egg merge, so the count stands at 2
    // of 3.
    EXPECT_EQ(events.count("goalsComplete"), 0);
    merged(K::chicken, K::goose);
    EXPECT_EQ(events.countsOf(K::goose), (std::vector<int>{1, 2, 0, 1, 2, 3}));
    EXPECT_EQ(events.count("goalsComplete"), 1);
    std::vector<std::string> lastOnes;
    for (const auto& e : events.entries) {
        if (e.name != "merged") {
            lastOnes.push_back(e.name);
        }
    }
    // With the merges left out, the tail is the updates to 2 and 3, then the completion.
    ASSERT_GE(lastOnes.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(lastOnes.end() - 3, lastOnes.end()),
              (std::vector<std::string>{"counter", "counter", "goalsComplete"}))
        << "the goose counter reaches 3 before the goals complete";
}

TEST_F(GoalsTest, TwoGoatsOfTheHighestGoalKindGiveATopLevelMergeAndNeverCompleteTheGoals) {
    // Counts already reached: only the kind of the merge's result keeps it from completing.
    makeScene(levelWith({{K::goose, 1, 5}, {K::goat, 1, 4}}));
    EventRecorder events;
    // The goat count goes from 4 to 4 - 2 = 2, still above the expected 1.
    merged(K::goat, K::egg);
    EXPECT_EQ(events.countsOf(K::goat), (std::vector<int>{2}));
    EXPECT_EQ(events.count("topLevelMerge"), 1);
    EXPECT_EQ(events.count("goalsComplete"), 0);

    merged(K::goose, K::goat); // not the highest kind: no top-level merge, and it completes
    EXPECT_EQ(events.count("topLevelMerge"), 1);
    EXPECT_EQ(events.count("goalsComplete"), 1);
    EXPECT_EQ(events.countsOf(K::goose), (std::vector<int>{3}));
}

TEST_F(GoalsTest, ALevelWithoutGoalsIsNeverWon) {
    makeScene(levelWith({}));
    EventRecorder events;
    // Egg is among the kinds because getMaxMergeLevel() answers egg for a level without goals; a
    // pair of eggs must still not pass for a top-level merge.
    for (K kind : {K::egg, K::hatchling, K::cow}) {
        merged(kind, K::egg);
    }
    EXPECT_EQ(events.count("goalsComplete"), 0);
    EXPECT_EQ(events.count("counter"), 0);
    EXPECT_EQ(events.count("topLevelMerge"), 0);
}

TEST_F(GoalsTest, GoalsBuiltInCodeWithTwoOfOneKindLeaveTheLevelUnwinnable) {
    // A level built in code bypasses parseConfig(), which refuses a second goal of one kind.
    makeLevelManager(levelsOf(levelWith({{K::goose, 1, 0}, {K::goose, 2, 0}})));
    engine::log::Capture log;
    goals = &makeGoalProcessor();
    EXPECT_EQ(goals->getGoalChecker(), nullptr);
    EXPECT_EQ(log.errors().size(), 1u);
    EventRecorder events;
    merged(K::chicken, K::goose);
    EXPECT_EQ(events.count("counter"), 0);
}

TEST_F(GoalsTest, TheWinPaysOneStarAndATenthOfTheSecondsLeftAndUnlocksTheNextLevel) {
    // Coins are the seconds left divided by ten, rounded down: 95.3 gives 9, 9.9 gives 0 and 10
    // gives 1.
    const struct {
        int maxTime;
        float timeLeft;
        int coins;
    } cases[] = {{100, 95.3f, 9}, {100, 9.9f, 0}, {100, 10.f, 1}, {0, 0.f, 0}};
    for (const auto& c : cases) {
        // A fresh world and discarded game data put each case back at level 0, so reaching level 1
        // is this win's doing.
        world.emplace();
        GameSystem::GameDataManager::discardInstance();
        makeScene(levelWith({{K::hatchling, 1, 0}}, c.maxTime));
        Ui::Widgets::LevelTimer& timer = makeTimer();
        if (c.maxTime > 0) {
            timer.levelTimeLeft.setValue(c.timeLeft);
        }
        LevelEventBus::getInstance().triggerLevelGoalsComplete();
        auto reward = GameSystem::Level::RewardManager::getInstance().getLastReward();
        ASSERT_NE(reward, nullptr);
        EXPECT_EQ(reward->stars, 1);
        EXPECT_EQ(reward->coins, c.coins) << c.timeLeft << " s left";
        EXPECT_EQ(reward->eggs, 0);
        EXPECT_EQ(game().getCurrentLevel(), 1);
    }
}

} // namespace
} // namespace level_tests
