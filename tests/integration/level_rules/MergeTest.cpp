/*
 * Runs animals into each other under real physics and checks when a pair merges, what is bred and
 * how the merge effect plays out. A scene is built and its layout placement waited for, then one
 * animal is pushed at a standing one. The outcome is read from the recorded events, the log and
 * the animals still alive. A second, smaller fixture plays the effect by itself to check its
 * choice of sound, its length and its completion callback.
 */
#include "tests/integration/level_rules/PlayfieldScene.h"

#include <gtest/gtest.h>

namespace level_tests {
namespace {

using K = MergeObjectLevel;

class MergeTest : public PlayfieldTest {
protected:
    void makeScene(Level level) {
        Levels levels = levelsOf(std::move(level));
        // An empty level 1 gives the game somewhere to go when the goals of level 0 are completed.
        levels.add(1, Level{});
        makeLevelManager(std::move(levels));
        makeMergeObjectProvider();
        goals = &makeGoalProcessor();
        processor = &makeGameProcessor();
        // The layout placement clears the animals standing under the level manager: let it pass.
        world->runFor(0.15f);
    }
    static void push(MergeObject& animal, glm::vec3 velocity) {
        animal.getComponent<engine::Rigidbody>()->setVelocity(velocity);
    }

    // Both point into the current world: after the world is replaced they are stale until
    // makeScene runs again.
    GameSystem::GoalProcessor* goals = nullptr;
    GameSystem::GameProcessor* processor = nullptr;
};

TEST_F(MergeTest, TwoDeployedAnimalsOfAKindBecomeExactlyOneOfTheNextKindWhicheverHandlerRunsFirst) {
    const struct {
        K kind;
        // Chosen so that one merge does not complete the level: two hatchlings are wanted where
        // one is bred, or a goat where an egg is bred.
        std::vector<LevelGoal> goals;
        // With the goat as goal kind, both a goat pair and a pig pair breed an egg, but only the
        // goat pair raises the top-level event.
        K next;
        bool leftFirst; // the left one, which runs into the right one, joins the world first
        bool topLevelMerge;
    } cases[] = {
        {K::egg, {{K::hatchling, 2, 0}}, K::hatchling, true, false},
        {K::egg, {{K::hatchling, 2, 0}}, K::hatchling, false, false},
        {K::goat, {{K::goat, 1, 0}}, K::egg, true, true},
        {K::pig, {{K::goat, 1, 0}}, K::egg, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(static_cast<int>(c.kind)) +
                     (c.leftFirst ? ", left" : ", right") + " made first");
        world.emplace();
        makeScene(levelWith(c.goals));
        const glm::vec3 left(-2.f, 0.5f, 0.f), right(0.f, 0.5f, 0.f);
        MergeObject& first = spawnAnimal(c.kind, c.leftFirst ? left : right);
        MergeObject& second = spawnAnimal(c.kind, c.leftFirst ? right : left);
        // The animal on the left is pushed whichever was made first, so the creation order changes
        // while the collision stays the same. The 2 units between them take at most half a second.
        push(c.leftFirst ? first : second, {4.f, 0.f, 0.f});
        EventRecorder events;
        engine::log::Capture log;
        world->runFor(1.f);

        // The collision reaches both animals, so a second handler acting on the same pair would
        // show up here as a second merge.
        EXPECT_EQ(log.count("Merge!"), 1u);
        EXPECT_EQ(events.merges, (std::vector<std::pair<K, K>>{{c.kind, c.next}}));
        EXPECT_EQ(events.count("topLevelMerge"), c.topLevelMerge ? 1 : 0);
        const std::vector<MergeObject*> animals = liveAnimals();
        // Stops the test here if the count is wrong, since the next line reads the first element.
        ASSERT_EQ(animals.size(), 1u);
        MergeObject& bred = *animals[0];
        EXPECT_EQ(bred.objectLevelLevel, c.next);
        EXPECT_TRUE(bred.isDeployed);
        EXPECT_FALSE(bred.getComponent<engine::Rigidbody>()->isKinematic());
        EXPECT_EQ(bred.sceneObject().parent(), &LevelManager::getInstance()->sceneObject());
        EXPECT_EQ(bred.sceneObject().tag(), "MergeObject");
        const glm::vec3 at = bred.transform().position();
        // The place depends on the moment of contact, so the range runs from the pushed animal's
        // start to a little beyond the standing one.
        EXPECT_GT(at.x, -2.f);
        EXPECT_LT(at.x, 0.5f);
        // Turned to face the world point (0, 0, 3), level with the world's up.
        const glm::vec3 facing = glm::normalize(glm::vec3(0.f, 0.f, 3.f) - at);
        EXPECT_NEAR(glm::dot(bred.transform().forward(), facing), 1.f, 1e-3f);
        // Facing a point at height 0 from above pitches the animal slightly down: from (-0.5, 0.5,
        // 0) the direction is (0.5, -0.5, 3) before normalizing. The right axis is the one that
        // stays level.
        EXPECT_NEAR(bred.transform().right().y, 0.f, 1e-3f);
    }
}

TEST_F(MergeTest, OnlyDeployedAnimalsOfOneKindMerge) {
    // A case breaks one condition at a time: one animal not deployed, on either side of the push,
    // or two different kinds.
    const struct {
        K a, b;
        bool aDeployed, bDeployed;
    } cases[] = {
        {K::egg, K::egg, true, false}, // the waiting one at the launcher is hit
        {K::egg, K::egg, false, true},
        {K::egg, K::hatchling, true, true},
    };
    for (const auto& c : cases) {
        world.emplace();
        // A goose goal stays open here, so completed goals cannot be what prevents the merge.
        makeScene(levelWith({{K::goose, 1, 0}}));
        MergeObject& a = spawnAnimal(c.a, {-2.f, 0.5f, 0.f}, c.aDeployed);
        spawnAnimal(c.b, {0.f, 0.5f, 0.f}, c.bDeployed);
        push(a, {4.f, 0.f, 0.f});
        EventRecorder events;
        world->runFor(1.f);
        EXPECT_TRUE(events.merges.empty());
        EXPECT_EQ(liveAnimals().size(), 2u);
    }
}

TEST_F(MergeTest, CompletedGoalsBlockEveryLaterMergeIncludingTheBredAnimal) {
    makeScene(levelWith({{K::hatchling, 1, 0}}));
    MergeObject& a = spawnAnimal(K::egg, {-2.f, 0.5f, 0.f});
    spawnAnimal(K::egg, {0.f, 0.5f, 0.f});
    MergeObject& waitingHatchling = spawnAnimal(K::hatchling, {0.f, 0.5f, 6.f});
    // This pair stands 12 units away along Z, so the first collision leaves it untouched until it
    // is pushed later.
    MergeObject& c = spawnAnimal(K::egg, {-2.f, 0.5f, 12.f});
    spawnAnimal(K::egg, {0.f, 0.5f, 12.f});
    push(a, {4.f, 0.f, 0.f});
    EventRecorder events;
    world->runFor(1.f);
    ASSERT_EQ(events.count("goalsComplete"), 1);
    ASSERT_EQ(events.merges.size(), 1u);

    // The bred hatchling runs into the other hatchling, and two eggs run into each other.
    MergeObject* bred = nullptr;
    for (MergeObject* m : liveAnimals()) {
        // Two hatchlings are alive by now; the bred one is the one that was not spawned by the
        // test.
        if (m->objectLevelLevel == K::hatchling && m != &waitingHatchling) {
            bred = m;
        }
    }
    ASSERT_NE(bred, nullptr);
    EXPECT_TRUE(bred->mergeBlocked());
    // Normalizing first makes the speed 6 whatever the distance. The other hatchling is roughly 6
    // units away, so 2 s are enough to reach it.
    push(*bred, glm::normalize(waitingHatchling.transform().position() - bred->transform().position()) * 6.f);
    push(c, {4.f, 0.f, 0.f});
    world->runFor(2.f);
    EXPECT_EQ(events.merges.size(), 1u);
    // Five animals were spawned; the single merge took two and added one, which leaves four.
    EXPECT_EQ(liveAnimals().size(), 4u);
}

TEST_F(MergeTest, AGoalKindShinesAndTheMergeEffectLastsItsLongerPartInGameTime) {
    makeScene(levelWith({{K::hatchling, 2, 0}}));
    MergeObject& egg = spawnAnimal(K::egg, {-2.f, 0.5f, 0.f});
    spawnAnimal(K::egg, {0.f, 0.5f, 0.f});
    EXPECT_EQ(egg.sceneObject().find("Shine"), nullptr) << "eggs are no goal kind";
    push(egg, {4.f, 0.f, 0.f});
    // Stops in the frame of the merge, so that the effect's lifetime below is measured from its
    // start. The limit of 300 frames ends the loop if no merge happens.
    for (int frame = 0; frame < 300 && liveAnimals().size() != 1u; ++frame) {
        world->run(1);
    }
    ASSERT_EQ(liveAnimals().size(), 1u) << "the eggs never merged";
    world->run(1); // the two eggs go at the end of the frame of the merge
    MergeObject& bred = *liveAnimals()[0];
    EXPECT_NE(bred.sceneObject().find("Shine"), nullptr);
    engine::SceneObject* effectObject = bred.sceneObject().find("MergeEffect");
    ASSERT_NE(effectObject, nullptr);
    auto* sound = effectObject->getComponent<engine::AudioSource>();
    EXPECT_EQ(sound->oneShotCount(), 1u);
    EXPECT_EQ(sound->lastOneShotClip()->name(), "call") << "the bred animal's own sound";
    EXPECT_NEAR(sound->pitch(), 1.f, 0.1f + 1e-6f);
    EXPECT_TRUE(effectObject->getComponent<engine::ParticleSystem>()->isPlaying());
    engine::Ref<engine::SceneObject> effect = effectObject->ref();

    // The call lasts 0.8 s, the particles 0.5 s; a pause holds the effect.
    engine::Time::setTimeScale(0.f);
    // Longer than the whole effect, so one timed by real time would be gone by now.
    world->runFor(2.f);
    EXPECT_TRUE(effect);
    engine::Time::setTimeScale(1.f);
    // Past the particles' 0.5 s but short of the call's 0.8 s, so the longer part decides. The
    // next 0.15 s go beyond the call.
    world->runFor(0.7f);
    EXPECT_TRUE(effect);
    world->runFor(0.15f);
    EXPECT_FALSE(effect);
}

// Needs no level, goals or processors: the effect is made from its template and played directly.
class EffectTest : public LevelTest {
protected:
    SpecialEffect& makeEffect(float soundLength, float particleDuration) {
        engine::SceneObject& object = engine::instantiate(*effectTemplate(soundLength, particleDuration));
        return *object.getComponent<SpecialEffect>();
    }
};

// An effect lasts as long as the longer of its sound and its particles, with the limit capping the
// sound. A 3 s clip limited to 1 s beside 0.4 s of particles gives 1 s; with no sound, the
// particles alone count.
TEST_F(EffectTest, CallersListsDurationsAndEarlyDestruction) {
    const std::vector<engine::AudioClipPtr> none;
    const std::vector<engine::AudioClipPtr> long3s{std::make_shared<engine::AudioClip>("long", 3.f)};
    const struct {
        const char* name;
        float defaultSound;                              // 0: the effect has no default sounds
        const std::vector<engine::AudioClipPtr>* custom; // null: the caller passes none
        // Zero sets no cap: the second case still lasts the full 0.5 s of its sound.
        float limit;
        float particles;
        float duration;
        bool sounds;
    } cases[] = {
        {"empty list, nothing played before", 0.5f, &none, 0.f, 0.4f, 0.4f, false},
        {"no list: the effect's own", 0.5f, nullptr, 0.f, 0.4f, 0.5f, true},
        {"obstacle hit capped at its lifetime", 0.5f, &long3s, 1.f, 0.4f, 1.f, true},
        {"no sounds at all", 0.f, nullptr, 0.f, 0.7f, 0.7f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.emplace();
        SpecialEffect& effect = makeEffect(c.defaultSound, c.particles);
        auto* source = effect.getComponent<engine::AudioSource>();
        int completions = 0;
        effect.playEffect(
            c.custom, [&] { ++completions; }, c.limit, 0.5f, 2.f);
        EXPECT_EQ(source->oneShotCount(), c.sounds ? 1u : 0u);
        EXPECT_FLOAT_EQ(source->volume(), 0.5f);
        // Brackets the end from both sides: for a duration of 0.5 s, nothing at 0.45 s and one
        // completion by 0.55 s.
        world->runFor(c.duration - 0.05f);
        EXPECT_EQ(completions, 0);
        world->runFor(0.1f);
        EXPECT_EQ(completions, 1);
    }

    // An empty list keeps the clip chosen by an earlier call.
    world.emplace();
    SpecialEffect& effect = makeEffect(0.5f, 0.2f);
    // A null list picks from the effect's own sounds, which gives the empty list in the next call
    // a clip to keep.
    effect.playEffect(nullptr, {}, 0.f, 1.f, 1.f);
    const engine::AudioClipPtr first = effect.lastClip();
    effect.playEffect(&none, {}, 0.f, 1.f, 1.f);
    EXPECT_EQ(effect.lastClip(), first);
    // The second call played the kept clip again and did not stay silent.
    EXPECT_EQ(effect.getComponent<engine::AudioSource>()->oneShotCount(), 2u);

    // Destroyed before it is over: no completion.
    SpecialEffect& doomed = makeEffect(0.5f, 0.2f);
    int completions = 0;
    doomed.playEffect(
        nullptr, [&] { ++completions; }, 0.f, 1.f, 1.f);
    engine::destroy(doomed.sceneObject());
    // Twice the effect's 0.5 s, so a callback that outlived the object would have run by now.
    world->runFor(1.f);
    EXPECT_EQ(completions, 0);

    // Sound off: the effect's source is muted when it is made.
    GameSystem::Settings::getInstance().soundOn.setValue(false);
    EXPECT_TRUE(makeEffect(0.5f, 0.2f).getComponent<engine::AudioSource>()->mute());
    // The settings object is shared, so the sound is switched back on for whatever test runs next.
    GameSystem::Settings::getInstance().soundOn.setValue(true);
}

} // namespace
} // namespace level_tests
