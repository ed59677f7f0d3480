/*
 * Sends bodies against an obstacle in a real physics scene and checks what a hit brings: the
 * effect's place, sound, loudness and life, the foul report and the animal's end. A test builds
 * the scene, makes a wall or trigger volume, slides an animal at it and calls runToHit(), which
 * stops in the frame the effect appears. Checks of position and speed rely on that stop, as later
 * frames would move things on.
 */
#include "tests/integration/launcher/LevelScene.h"

#include "Scripts/GameItems/FoulObstacle.h"
#include "Scripts/GameItems/Obstacle.h"
#include "Scripts/GameSystem/Events/LevelEventBus.h"
#include "Scripts/SpecialEffect.h"

#include "engine/audio/AudioClip.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using GameItems::Obstacle;
using GameSystem::MergeObjectLevel;
using launcher_tests::LevelScene;

// The clips are compared by pointer, so a test can tell exactly which source a sound came from.
const auto EFFECT_CLIP = std::make_shared<engine::AudioClip>("effect", 0.5f);
const auto GENERIC_CLIP =
    std::make_shared<engine::AudioClip>("generic", 3.f); // longer than an effect may last
const auto EGG_CLIP = std::make_shared<engine::AudioClip>("egg", 0.4f);
const auto PIG_CLIP = std::make_shared<engine::AudioClip>("pig", 0.4f);

// A solid wall across the playfield ahead of an animal that slides at it, or a trigger volume in
// its way, with the obstacle component of the case.
class Obstacles : public LevelScene {
protected:
    // The effect brings one clip of its own, which is heard only when the obstacle names no other.
    std::shared_ptr<engine::ObjectTemplate> hitEffect() const {
        auto effect = std::make_shared<engine::ObjectTemplate>();
        effect->name = "HitEffect";
        effect->build = [](engine::SceneObject& root) {
            root.addComponent<engine::AudioSource>().setPlayOnAwake(false);
            root.addComponent<SpecialEffect>().sfxClips = {EFFECT_CLIP};
        };
        return effect;
    }

    // The box is 6 wide and 1 deep round z = 8, so its near face is at z = 7.5 and it spans x from
    // -3 to 3.
    template <class Kind> Obstacle& makeObstacle(bool trigger) {
        engine::SceneObject& object = engine::createObject("Obstacle");
        // Kept inactive until the collider, id and effect are all set, so that the obstacle does
        // not come alive half made.
        object.setActive(false);
        object.transform().setPosition({0.f, 0.f, 8.f});
        auto& box = object.addComponent<engine::BoxCollider>();
        box.setSize({6.f, 1.f, 1.f});
        box.setIsTrigger(trigger);
        Obstacle& obstacle = object.addComponent<Kind>();
        obstacle.obstacleObjectId =
            trigger ? GameSystem::ObstacleObjects::water : GameSystem::ObstacleObjects::barrel;
        obstacle.hitEffectPrefab = hitEffect();
        object.setActive(true);
        return obstacle;
    }

    // An animal of the layout sliding along +Z at `speed` towards the obstacle.
    GameItems::MergeObject& slide(MergeObjectLevel kind, float speed) {
        // Not kinematic, so that physics moves it. From z = 4 the front of the sphere, at 4.3, has
        // 3.2 to go to the face at 7.5; at a speed of 6 that takes about 0.53 s, well within the
        // second runToHit() allows.
        GameItems::MergeObject& animal = placeAnimal(kind, {1.f, 0.f, 4.f}, false);
        animal.getComponent<engine::Rigidbody>()->setVelocity({0.f, 0.f, speed});
        return animal;
    }

    // Runs until the obstacle has made its hit effect (or a second has gone).
    engine::SceneObject* runToHit(Obstacle& obstacle) {
        for (int i = 0; i < 60 && obstacle.sceneObject().childCount() == 0; ++i) {
            frame();
        }
        return obstacle.sceneObject().childCount() > 0 ? &obstacle.sceneObject().child(0) : nullptr;
    }
};

TEST_F(Obstacles, HitMakesAnEffectAndDestroysListedKindsAndFoulsReportFirst) {
    struct Case {
        std::string name;
        bool foul;
        std::vector<MergeObjectLevel> destroys;
        bool destroyed;
    };
    // The animal is always a goat, so a list with only pig stands for a kind not listed. The foul
    // rows show that the report does not depend on whether the animal is destroyed.
    const Case cases[] = {
        {"ordinary, kind not listed", false, {MergeObjectLevel::pig}, false},
        {"ordinary, kind listed", false, {MergeObjectLevel::pig, MergeObjectLevel::goat}, true},
        {"foul, kind not listed", true, {}, false},
        {"foul, kind listed", true, {MergeObjectLevel::goat}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildScene();
        Obstacle& obstacle =
            c.foul ? makeObstacle<GameItems::FoulObstacle>(false) : makeObstacle<Obstacle>(false);
        obstacle.destroysMergeObjects = c.destroys;
        // A reference rather than a pointer, as the goat may be gone by the last check.
        engine::Ref<GameItems::MergeObject> goat(&slide(MergeObjectLevel::goat, 6.f));

        std::vector<bool> destroyedAtFoul;
        auto& bus = GameSystem::Events::LevelEventBus::getInstance();
        const engine::HandlerId id = engine::HandlerId::of(this, 1);
        // Records the goat's state at the moment of the report, which shows the order of the two:
        // false means the foul was told before the animal was destroyed.
        bus.onFoul.subscribe(id, [&] { destroyedAtFoul.push_back(goat->sceneObject().isDestroyed()); });
        engine::SceneObject* effect = runToHit(obstacle);
        bus.onFoul.unsubscribe(id);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->getComponent<SpecialEffect>()->lastClip(), EFFECT_CLIP); // no sounds of its own
        EXPECT_NEAR(effect->transform().position().z, 7.5f, 0.05f);                // on the wall's face
        EXPECT_NEAR(effect->transform().position().x, 1.f, 0.05f);
        // One entry also means one report per hit; an ordinary obstacle reports none.
        EXPECT_EQ(destroyedAtFoul, c.foul ? std::vector<bool>{false} : std::vector<bool>{});

        // The goat's removal is looked at one frame after the hit, when the reference has emptied.
        frame();
        EXPECT_EQ(!goat, c.destroyed);
    }
}

TEST_F(Obstacles, HitSoundsComeFromTheKindsListThenTheOverrideThenTheEffect) {
    struct Case {
        std::string name;
        std::optional<MergeObjectLevel> ownList; // the kind that has a list of its own
        std::vector<engine::AudioClipPtr> overrides;
        engine::AudioClipPtr expected;
    };
    // The animal is always an egg. Each row takes away the source that won in the row before:
    // first the list that fits, then any list, then the overrides, until only the effect's own
    // clip is left.
    const Case cases[] = {
        {"a list for the kind", MergeObjectLevel::egg, {GENERIC_CLIP}, EGG_CLIP},
        {"a list for another kind", MergeObjectLevel::pig, {GENERIC_CLIP}, GENERIC_CLIP},
        {"overrides only", std::nullopt, {GENERIC_CLIP}, GENERIC_CLIP},
        {"nothing given", std::nullopt, {}, EFFECT_CLIP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildScene();
        Obstacle& obstacle = makeObstacle<Obstacle>(false);
        obstacle.overrideAudioClips = c.overrides;
        if (c.ownList) {
            obstacle.objectLevelClipOverrides.add(
                *c.ownList, {*c.ownList == MergeObjectLevel::egg ? EGG_CLIP : PIG_CLIP});
        }
        // The pig's list is not used by the egg's hit, so this shows that it was stored all the
        // same and the generic sound is a choice.
        if (c.ownList == MergeObjectLevel::pig) {
            ASSERT_NE(obstacle.getAudio(MergeObjectLevel::pig), nullptr);
            EXPECT_EQ(*obstacle.getAudio(MergeObjectLevel::pig), std::vector<engine::AudioClipPtr>{PIG_CLIP});
        }
        slide(MergeObjectLevel::egg, 6.f);
        engine::SceneObject* effect = runToHit(obstacle);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->getComponent<SpecialEffect>()->lastClip(), c.expected);
        // Exactly one sound, so the sources replace each other and do not add up.
        EXPECT_EQ(effect->getComponent<engine::AudioSource>()->oneShotCount(), 1u);
    }
}

TEST_F(Obstacles, HitIsAsLoudAsTheAnimalIsFastAgainstTheLastKick) {
    struct Case {
        float kickForce;
        float speed;
        float volume;
    };
    // The volume is the speed over the kick force: 6 / 12 gives 0.5 and 6 / 6 gives 1. With no
    // kick yet the force is 0, and the hit sounds at full volume instead of dividing by it.
    for (const Case c : {Case{0.f, 6.f, 1.f}, Case{12.f, 6.f, 0.5f}, Case{6.f, 6.f, 1.f}}) {
        SCOPED_TRACE(c.kickForce);
        // Nothing is kicked in this test, so the force is given to the processor as the scene is
        // built.
        initialKickForce = c.kickForce;
        buildScene();
        Obstacle& obstacle = makeObstacle<Obstacle>(false);
        slide(MergeObjectLevel::egg, c.speed);
        engine::SceneObject* effect = runToHit(obstacle);
        ASSERT_NE(effect, nullptr);
        EXPECT_NEAR(effect->getComponent<engine::AudioSource>()->volume(), c.volume, 0.02f);
    }
}

TEST_F(Obstacles, TriggerVolumeHitsWhereTheAnimalsBoxIsNearest) {
    initialKickForce = 12.f;
    buildScene();
    Obstacle& water = makeObstacle<Obstacle>(true);
    GameItems::MergeObject& animal = slide(MergeObjectLevel::egg, 6.f);
    engine::SceneObject* effect = runToHit(water);
    ASSERT_NE(effect, nullptr);
    // Taken in the frame of the hit, before the animal slides on through the volume.
    const engine::Bounds box = animal.getComponent<engine::Collider>()->bounds();
    // The point of the animal's box nearest to the volume's middle at (0, 0, 8). With the sphere
    // at x = 1 and a radius of 0.3 that is x = 0.7 on the box's front, not the middle of the
    // animal.
    const glm::vec3 expected = box.closestPoint(water.transform().position());
    EXPECT_NEAR(glm::length(effect->transform().position() - expected), 0.f, 1e-4f);
    EXPECT_NEAR(effect->getComponent<engine::AudioSource>()->volume(), 0.5f, 1e-3f); // not slowed down
    EXPECT_NEAR(animal.getComponent<engine::Rigidbody>()->velocity().z, 6.f, 1e-3f);
}

TEST_F(Obstacles, HitEffectEndsAfterOneSecondOfGameTimeWhateverItsSound) {
    buildScene();
    Obstacle& obstacle = makeObstacle<Obstacle>(false);
    obstacle.overrideAudioClips = {GENERIC_CLIP}; // 3 s long
    slide(MergeObjectLevel::egg, 6.f);
    engine::SceneObject* effect = runToHit(obstacle);
    ASSERT_NE(effect, nullptr);
    // The effect is destroyed during the test, after which the plain pointer must not be used; the
    // reference turns empty instead.
    engine::Ref<engine::SceneObject> effectRef = effect->ref();

    auto& scenes = GameSystem::GameSceneManager::getInstance();
    scenes.pauseGame(); // a pause does not count
    // Twice the effect's life, so it would be gone if the pause counted.
    runFor(2.f);
    scenes.resumeGame();
    // With the pause left out 0.9 s have gone and the effect is still there; the next 0.15 s take
    // it to 1.05 s. The clip of 3 s does not keep it alive.
    runFor(0.9f);
    EXPECT_TRUE(effectRef);
    runFor(0.15f);
    EXPECT_FALSE(effectRef);
}

TEST_F(Obstacles, BodiesThatAreNoAnimalsAreIgnored) {
    buildScene();
    // The foul kind, so that a crate wrongly taken for an animal would show in both the effect and
    // the report.
    Obstacle& obstacle = makeObstacle<GameItems::FoulObstacle>(false);
    engine::SceneObject& crate = engine::createObject("Crate");
    crate.transform().setPosition({-1.f, 0.f, 4.f});
    crate.addComponent<engine::BoxCollider>().setSize(glm::vec3(0.5f));
    auto& body = crate.addComponent<engine::Rigidbody>();
    body.setUseGravity(false);
    body.setVelocity({0.f, 0.f, 6.f});
    int fouls = 0;
    GameSystem::Events::LevelEventBus::getInstance().onFoul.subscribe(engine::HandlerId::of(this, 2),
                                                                      [&] { ++fouls; });
    // The crate's front starts at z = 4.25 and has 3.25 to go, about 0.54 s at a speed of 6, so
    // the hit falls inside this second.
    runFor(1.f);
    // The handler refers to a local count, so it has to be taken off the shared bus before the
    // test ends.
    GameSystem::Events::LevelEventBus::getInstance().onFoul.unsubscribe(engine::HandlerId::of(this, 2));
    EXPECT_LT(body.velocity().z, 6.f); // it did hit the wall
    EXPECT_EQ(obstacle.sceneObject().childCount(), 0u);
    EXPECT_EQ(fouls, 0);
}

} // namespace
