/*
 * Checks when the launcher's gate counts as crowded and what clearing it removes. Each round
 * builds a fresh scene, puts a ring of animals round the launcher, reports a foul over the level
 * bus and compares the launcher's own answer with the number of cleanup calls. Then it asks for
 * the clearing and looks at which animals are left.
 */
#include "tests/integration/launcher/LevelScene.h"

#include "Scripts/GameSystem/Events/LevelEventBus.h"

#include <cmath>
#include <vector>

namespace {

using GameSystem::MergeObjectLevel;
using launcher_tests::LevelScene;

class Gate : public LevelScene {};

TEST_F(Gate, SixAnimalsCrowdItFiveDoNotAndTheWaitingOneNeverCounts) {
    cleaningRange = 2.f;
    for (int crowd : {5, 6}) {
        SCOPED_TRACE(crowd);
        buildScene();
        std::vector<engine::Ref<engine::SceneObject>> atGate;
        // The ring's radius of 1.2 lies inside the range of 2. Steps of 60 degrees leave 1.2
        // between neighbours, while a sphere of radius 0.3 is only 0.6 wide, so the animals do not
        // touch.
        for (int i = 0; i < crowd; ++i) {
            const float a = glm::radians(60.f * static_cast<float>(i));
            atGate.push_back(
                placeAnimal(MergeObjectLevel::hatchling, 1.2f * glm::vec3(std::sin(a), 0.f, std::cos(a)))
                    .sceneObject()
                    .ref());
        }
        engine::Ref<engine::SceneObject> far =
            placeAnimal(MergeObjectLevel::egg, {0.f, 0.f, 5.f}).sceneObject().ref();
        // Something in the gate that is no animal.
        engine::createObject("Post").addComponent<engine::BoxCollider>().transform().setPosition(
            {0.5f, 0.f, -0.5f});
        ASSERT_NE(waiting(), nullptr);
        engine::Ref<engine::SceneObject> waitingOne = waiting()->sceneObject().ref();

        int cleanups = 0;
        GameSystem::Events::LevelEventBus::getInstance().onNeedsCleanup.subscribe(
            engine::HandlerId::of(this, crowd), [&] { ++cleanups; });
        GameSystem::Events::LevelEventBus::getInstance().triggerFoul();
        GameSystem::Events::LevelEventBus::getInstance().onNeedsCleanup.unsubscribe(
            engine::HandlerId::of(this, crowd));

        const bool crowded = crowd == 6;
        EXPECT_EQ(launcher->needsCleanup(), crowded);
        EXPECT_EQ(cleanups, crowded ? 1 : 0);

        launcher->clearObjectsInRange();
        frame();
        // The clearing was asked for in both rounds, yet five animals must outlive it: only a
        // crowded gate is emptied.
        for (const auto& animal : atGate) {
            EXPECT_EQ(static_cast<bool>(animal), !crowded);
        }
        EXPECT_TRUE(far);
        EXPECT_TRUE(waitingOne);
        EXPECT_EQ(launcher->spawnedObject, waitingOne);
        EXPECT_FALSE(launcher->needsCleanup());
    }
}

} // namespace
