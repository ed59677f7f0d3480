#include "Scripts/Effects/FloatingText.h"
#include "Scripts/Effects/MistakeFeedback.h"
#include "Scripts/GameItems/Obstacle.h"
#include "Scripts/SpecialEffect.h"
#include "Scripts/Ui/MergeChainWindow.h"
#include "Scripts/Ui/ObstacleHints.h"
#include "Scripts/Ui/Widgets/GoalCounter.h"
#include "Scripts/Ui/Widgets/NextAnimal.h"

#include "tests/integration/level_scene/LevelSceneFixture.h"

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using GameSystem::MergeObjectLevel;

// The moments where the level answers the player: what comes next, a rule taught when it
// bites, mistakes shown where they happen.
class Moments : public level_scene_tests::LevelSceneTest {
protected:
    static Ui::ObstacleHints& hints() { return *engine::findObjectOfType<Ui::ObstacleHints>(true); }
    static Effects::FloatingText& floating(const char* name) {
        for (auto* text : engine::findObjectsOfType<Effects::FloatingText>(true)) {
            if (text->sceneObject().name() == name) {
                return *text;
            }
        }
        throw std::runtime_error(std::string("no floating text ") + name);
    }
    static Ui::Widgets::GoalCounter& goalCounterOf(MergeObjectLevel kind) {
        for (auto* counter : engine::findObjectsOfType<Ui::Widgets::GoalCounter>(true)) {
            if (counter->targetMergeLevel == kind) {
                return *counter;
            }
        }
        throw std::runtime_error("no goal counter of that kind");
    }
    // An animal in play, free to move, as the layout puts one down.
    static void putDown(MergeObjectLevel kind, glm::vec3 at) {
        place(kind, at, true).getComponent<engine::Rigidbody>()->setIsKinematic(false);
    }
    // Two eggs put down touching, so that they merge at once into a counted hatchling; returns
    // the place of the merge.
    glm::vec3 breedHatchlingAt(glm::vec3 at) {
        const std::size_t merges = bus.merges.size();
        putDown(MergeObjectLevel::egg, at - glm::vec3(0.f, 0.f, 0.6f));
        putDown(MergeObjectLevel::egg, at + glm::vec3(0.f, 0.f, 0.6f));
        runFor(0.1f);
        EXPECT_EQ(bus.merges.size(), merges + 1) << "the two eggs did not merge";
        return GameItems::MergeObject::lastMergePoint();
    }
    std::size_t hintLines(const char* text) const { return log.count(std::string("Hint: ") + text); }
};

// The launcher shows the animal after the waiting one, and that is the one that comes, also when
// a merge raises the bound of the draw in between.
TEST_F(Moments, TheNextAnimalShownIsTheOneThatComes) {
    const auto play = [&](std::vector<MergeObjectLevel>& served) {
        engine::Random::seed(7);
        startLevel(10); // two goats in the open, a pig to breed
        Ui::Widgets::NextAnimal& next = *engine::findObjectOfType<Ui::Widgets::NextAnimal>(true);
        for (int kick = 0; kick < 8; ++kick) {
            ASSERT_TRUE(launcher()->hasNextObjectLevel());
            const MergeObjectLevel promised = launcher()->nextObjectLevel();
            EXPECT_TRUE(next.shows());
            EXPECT_EQ(next.shownKind(), promised);
            if (kick == 1) {
                // Two chickens merge: the bound rises to a goose while the next is promised.
                putDown(MergeObjectLevel::chicken, {-3.f, 1.f, -2.f});
                putDown(MergeObjectLevel::chicken, {-3.f, 1.f, -0.6f});
                runFor(0.1f);
                ASSERT_EQ(launcher()->maxLevel, MergeObjectLevel::goose);
            }
            kickAt(kick % 2 ? 30.f : -30.f);
            runFor(1.1f);
            ASSERT_TRUE(launcher()->spawnedObject);
            const auto* waiting = launcher()->spawnedObject->getComponent<GameItems::MergeObject>();
            EXPECT_EQ(waiting->objectLevelLevel, promised) << "kick " << kick;
            served.push_back(waiting->objectLevelLevel);
        }
        // Once the launcher is off nothing is promised.
        launcher()->disable();
        frame();
        EXPECT_FALSE(next.shows());
    };
    std::vector<MergeObjectLevel> served;
    play(served);
    // With the bound raised to a goose, hatchlings come as well as eggs.
    EXPECT_NE(std::count(served.begin(), served.end(), MergeObjectLevel::hatchling), 0);
}

// In a level where a kick shoves one bred goal animal into another, the two merge on and the
// goal's count falls by two: the counter floats "-2" and the goal rule is taught in one line,
// logged, once per player. The merge chain says it too.
TEST_F(Moments, AShoveThatMergesTwoGoalAnimalsTeachesTheGoalRuleOnce) {
    const auto shove = [&] {
        startLevel(3); // goals: 2 hatchlings and 1 chicken
        const glm::vec3 a = breedHatchlingAt({1.f, 1.f, -4.f});
        const glm::vec3 along = glm::normalize(a - content::playfield::LAUNCHER_POSITION);
        breedHatchlingAt(a + 3.2f * along);
        ASSERT_EQ(goalCounterOf(MergeObjectLevel::hatchling).label->text(), "2/2");
        runFor(1.f);
        bus.clear();
        kickAt(aimAt(a));
        for (int i = 0; i < 180 && bus.merges.empty(); ++i) {
            frame();
        }
        ASSERT_EQ(bus.merges.size(), 1u) << "the shove merged nothing";
        EXPECT_EQ(bus.merges[0],
                  (level_scene_tests::BusLog::Merge{MergeObjectLevel::hatchling, MergeObjectLevel::chicken}));
        EXPECT_TRUE(bus.goalsComplete.empty());
        EXPECT_EQ(goalCounterOf(MergeObjectLevel::hatchling).label->text(), "0/2");
        EXPECT_EQ(goalCounterOf(MergeObjectLevel::hatchling).lossText->words(), "\u22122");
        EXPECT_TRUE(goalCounterOf(MergeObjectLevel::hatchling).lossText->isPlaying());
        frame();
    };

    shove();
    EXPECT_EQ(hintLines(Ui::ObstacleHints::GOAL_RULE_HINT), 1u);
    EXPECT_TRUE(hints().isShowing());
    EXPECT_EQ(hints().text->text(), Ui::ObstacleHints::GOAL_RULE_HINT);

    // Taught: the same fall in a new visit of the level says nothing more.
    engine::World::reset();
    registerContent();
    engine::SettingsStore::resetInstance();
    shove();
    EXPECT_EQ(hintLines(Ui::ObstacleHints::GOAL_RULE_HINT), 1u);

    // The merge chain window carries the rule in the same words.
    bool said = false;
    for (auto* text : engine::findObjectsOfType<engine::Text>(true)) {
        said = said || text->text() == Ui::ObstacleHints::GOAL_RULE_HINT;
    }
    EXPECT_TRUE(said);
}

// Every one-time hint is logged as it shows, and none opens at or after the winning merge: the
// first level's kick that wins it leaves the hay and pond hints untold.
TEST_F(Moments, HintsAreLoggedAndNoneOpensOnceTheGoalsAreMet) {
    startLevel(1);
    runFor(0.2f);
    EXPECT_EQ(hintLines("Barrels bounce animals back"), 1u);
    engine::World::reset();
    registerContent();

    startLevel(0);
    kickAt(0.f); // straight into the egg in the middle: the hatchling of the only goal
    for (int i = 0; i < 180 && bus.goalsComplete.empty(); ++i) {
        frame();
    }
    ASSERT_EQ(bus.goalsComplete.size(), 1u);
    runFor(3.f);
    EXPECT_FALSE(hints().isShowing());
    EXPECT_EQ(log.count("Hint: "), 0u) << "a hint opened at the win";
    EXPECT_EQ(hintLines("Hay soaks up the bounce"), 0u);
}

// An egg kicked into an anvil is a foul that breaks it: "Foul!" rises where it broke, "-1" off
// the egg counter, and its shell lies in pieces; an egg that sinks in a pond splashes with rings.
TEST_F(Moments, MistakesAreShownWhereTheyHappen) {
    struct Case {
        int level;
        glm::vec3 target;
        GameSystem::ObstacleObjects obstacle;
        const char* effect;
    } cases[] = {
        {3, {-1.2f, 1.f, -1.5f}, GameSystem::ObstacleObjects::anvil, "ShellBreak"},
        {12, {0.f, 1.f, 3.f}, GameSystem::ObstacleObjects::water, "Sink"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        std::vector<GameSystem::ObstacleObjects> kills;
        struct Listener {
            std::vector<GameSystem::ObstacleObjects>* kills;
            void killed(GameSystem::ObstacleObjects o, MergeObjectLevel, glm::vec3) { kills->push_back(o); }
        } listener{&kills};
        GameItems::Obstacle::onKilled.subscribe(&listener, &Listener::killed);
        startLevel(c.level);
        kickAt(aimAt(c.target));
        for (int i = 0; i < 120 && kills.empty(); ++i) {
            frame();
        }
        GameItems::Obstacle::onKilled.unsubscribe(&listener, &Listener::killed);
        ASSERT_EQ(kills.size(), 1u) << "the egg was not lost";
        EXPECT_EQ(kills[0], c.obstacle);
        frame();
        EXPECT_TRUE(floating("FoulText").isPlaying());
        EXPECT_EQ(floating("FoulText").words(), Effects::MistakeFeedback::FOUL_TEXT);
        EXPECT_TRUE(floating("EggLossText").isPlaying());
        EXPECT_EQ(floating("EggLossText").words(), Effects::MistakeFeedback::EGG_LOSS_TEXT);
        int effects = 0;
        for (auto* effect : engine::findObjectsOfType<SpecialEffect>(false)) {
            effects += effect->sceneObject().name() == c.effect;
        }
        EXPECT_EQ(effects, 1) << "no " << c.effect << " where the egg was lost";
        // Real time: a window that pauses the game does not freeze the words.
        runFor(2.f);
        EXPECT_FALSE(floating("FoulText").isPlaying());
        engine::World::reset();
        registerContent();
        bus.clear();
    }
}

} // namespace
