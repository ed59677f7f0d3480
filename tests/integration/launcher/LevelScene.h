/*
 * Builds a playable level scene in code and drives it frame by frame for the launcher, gate and
 * obstacle tests. A test sets the fields that describe the scene, calls buildScene(), and then
 * works with the launcher, processor and line found in the loaded scene. Input helpers rest on
 * frame(), which feeds the input and ticks the world by a fixed step, so times and positions can
 * be worked out beforehand. Building again within one test loads the scene anew and points the
 * three references at its objects.
 */
#pragma once

#include "Scripts/GameItems/LauncherController.h"
#include "Scripts/GameItems/MergeObject.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/GameProcessor.h"
#include "Scripts/GameSystem/GameSceneManager.h"
#include "Scripts/GameSystem/Level/LevelManager.h"
#include "Scripts/GameSystem/TouchController.h"
#include "Scripts/GameSystem/Trajectory.h"
#include "Scripts/MergeObjectProvider.h"

#include "tests/support/ScopedWorld.h"
#include "tests/unit/launcher/TempFolders.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Input.h"
#include "engine/render/LineRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace launcher_tests {

using GameSystem::MergeObjectLevel;

// A small level scene made in the test: a level manager holding one level (its layout step
// switched off, so that nothing but the test places objects), the animal provider with a
// template per kind, the game processor, the launcher with its aiming line, and real physics.
// Input goes through engine::Input, frame by frame, as the platform delivers it.
class LevelScene : public Folders {
protected:
    // The key under which buildScene() registers the scene and TearDown() takes it out again.
    static constexpr const char* SCENE = "Tests/Launcher/Level";
    static constexpr float DT = 1.f / 60.f;
    // A round width makes swipes easy to work out: at a sensitivity of 100 degrees per width, 10
    // pixels turn the launcher by one degree.
    static constexpr int WIDTH = 1000;
    static constexpr int HEIGHT = 2000;

    // What the scene is made with.
    std::set<MergeObjectLevel> goals;
    float animalMass = 1.f;
    float sensitivity = 100.f;
    float cleaningRange = 0.f;
    float initialKickForce = 0.f;
    // Like the fields above, it is read by buildScene(); a later change shows only in the next
    // scene built.
    int eggs = 10;
    std::vector<engine::AudioClipPtr> launchSfx;
    // A scene set up wrongly leaves one of these out.
    bool withLevelManager = true;
    bool withAnimalProvider = true;
    // Extra objects of the scene, made after the launcher.
    std::function<void()> extraSetup;

    void SetUp() override {
        Folders::SetUp();
        engine::Input::reset();
        engine::Input::setScreenSize(WIDTH, HEIGHT);
        GameSystem::TouchController::registerTemplate();
        // The scene manager is shared by all tests, so a pause left over from one would stop the
        // game time of the next. TearDown() does the same on the way out.
        GameSystem::GameSceneManager::getInstance().resumeGame();
    }
    void TearDown() override {
        engine::SceneRegistry::remove(SCENE);
        engine::Templates::remove(GameSystem::TouchController::RESOURCE_PATH_TO_PREFAB);
        engine::Input::reset();
        GameSystem::GameSceneManager::getInstance().resumeGame();
        Folders::TearDown();
    }

    // Makes the recipe for an animal; the components come into being only when the template is
    // instantiated. The body starts kinematic and without gravity or drag, so it rests until a
    // test or a kick moves it and then keeps its speed, which lets the tests compare velocities
    // exactly.
    std::shared_ptr<engine::ObjectTemplate> animalTemplate(MergeObjectLevel kind) const {
        auto animal = std::make_shared<engine::ObjectTemplate>();
        animal->name = "Animal" + std::to_string(static_cast<int>(kind));
        animal->tag = GameItems::MergeObject::TAG;
        // Copied, so that the build function holds the value itself and does not reach back into
        // the fixture.
        const float mass = animalMass;
        animal->build = [kind, mass](engine::SceneObject& root) {
            root.addComponent<engine::SphereCollider>().setRadius(0.3f);
            auto& body = root.addComponent<engine::Rigidbody>();
            body.setMass(mass);
            body.setIsKinematic(true);
            body.setUseGravity(false);
            body.setDrag(0.f);
            body.setAngularDrag(0.f);
            root.addComponent<GameItems::MergeObject>().objectLevelLevel = kind;
        };
        return animal;
    }

    void buildScene() {
        // Set before the load, so that the launcher starts with this count.
        GameSystem::GameDataManager::getInstance().eggs().setValue(eggs);
        // The function runs during loadSceneNow() below and reads the fixture's fields at that
        // moment.
        engine::SceneRegistry::add(SCENE, [this](engine::Scene&) {
            if (withLevelManager) {
                engine::SceneObject& managerObject = engine::createObject("LevelManager");
                auto& manager = managerObject.addComponent<GameSystem::Level::LevelManager>();
                GameSystem::Level::Level level;
                for (MergeObjectLevel kind : goals) {
                    GameSystem::Level::LevelGoal goal;
                    goal.mergeObjectLevel = kind;
                    goal.expectedCount = 3;
                    level.levelParams.levelGoals.push_back(goal);
                }
                // The level is stored under the current level's number, which is where the
                // manager's single level has to be for the goals to apply.
                manager.levels.add(GameSystem::GameDataManager::getInstance().getCurrentLevel(), level);
                manager.setEnabled(false); // no layout step
            }

            if (withAnimalProvider) {
                auto& provider = engine::createObject("Providers").addComponent<MergeObjectProvider>();
                // Runs from 0 up to and including cow, so each kind in that range has a template
                // and a merge never lacks one.
                for (int k = 0; k <= static_cast<int>(MergeObjectLevel::cow); ++k) {
                    provider.objectsPrefabs.add(static_cast<MergeObjectLevel>(k),
                                                animalTemplate(static_cast<MergeObjectLevel>(k)));
                }
            }

            engine::SceneObject& processorObject = engine::createObject("GameProcessor");
            auto& sfx = processorObject.addComponent<engine::AudioSource>();
            sfx.setPlayOnAwake(false);
            auto& processor = processorObject.addComponent<GameSystem::GameProcessor>();
            processor.sfxSource = engine::Ref<engine::AudioSource>(&sfx);
            processor.kickForce = initialKickForce;

            engine::SceneObject& aimLine = engine::createObject("AimLine");
            auto& line = aimLine.addComponent<engine::LineRenderer>();
            // The line starts hidden; the launcher shows it while a touch lasts.
            line.setEnabled(false);
            aimLine.addComponent<GameSystem::Trajectory>();

            engine::SceneObject& launcherObject = engine::createObject("Launcher");
            launcherObject.addComponent<engine::AudioSource>().setPlayOnAwake(false);
            auto& launcher = launcherObject.addComponent<GameItems::LauncherController>();
            launcher.sensitivity = sensitivity;
            launcher.cleaningRange = cleaningRange;
            launcher.launchSfx = launchSfx;
            launcher.trajectory = engine::Ref<engine::LineRenderer>(&line);
            // The processor is made before the launcher, so this reference can only be set here.
            processor.launcherController = engine::Ref<GameItems::LauncherController>(&launcher);

            if (extraSetup) {
                extraSetup();
            }
        });
        engine::world().loadSceneNow(SCENE);
        launcher = engine::Ref<GameItems::LauncherController>(
            engine::findObjectOfType<GameItems::LauncherController>(true));
        processor =
            engine::Ref<GameSystem::GameProcessor>(engine::findObjectOfType<GameSystem::GameProcessor>(true));
        line = engine::Ref<engine::LineRenderer>(engine::findObjectOfType<engine::LineRenderer>(true));
        // A fatal assertion returns from its function, so this helper has to return void. It ends
        // only the helper, not the test that called it.
        ASSERT_TRUE(launcher && processor && line);
    }

    // One frame with the input `feed` sends.
    void frame(const std::function<void()>& feed = {}) {
        // The new input frame has to begin before the feed and the tick has to follow it, so that
        // the components see this input in this very frame.
        engine::Input::beginFrame();
        if (feed) {
            feed();
        }
        engine::world().tick(DT);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }
    // The half rounds to the nearest whole frame. A plain cast could lose one: 0.85 s is 51
    // frames, but the division may come out a hair below 51.
    void runFor(float seconds) { frames(static_cast<int>(seconds / DT + 0.5f)); }

    // A press of the primary button at x, a drag by dx pixels, then the release.
    void swipe(float x, float dx) {
        const float y = 600.f;
        frame([&] { engine::Input::mouseDown(engine::Input::PRIMARY_BUTTON, {x, y}); });
        frame([&] { engine::Input::mouseMove({x + dx, y}); });
        frames(2); // the launcher aims from what the controller saw last frame
        frame([&] { engine::Input::mouseUp(engine::Input::PRIMARY_BUTTON, {x + dx, y}); });
        frame();
    }
    // A drag of zero leaves the angle as it is, so this is a kick along the present aim.
    void tap() { swipe(500.f, 0.f); }

    // Null when no animal is at the launcher, as between a kick and the next spawn or while the
    // eggs are out.
    GameItems::MergeObject* waiting() const {
        engine::SceneObject* object = launcher->spawnedObject.get();
        return object ? object->getComponent<GameItems::MergeObject>() : nullptr;
    }
    // An animal of the layout, deployed, standing still (kinematic) at `position`.
    GameItems::MergeObject& placeAnimal(MergeObjectLevel kind, glm::vec3 position, bool kinematic = true) {
        // The animal becomes a child of the level manager, so the scene has to be built, and with
        // a level manager, before this is called.
        engine::SceneObject& object =
            engine::instantiate(*animalTemplate(kind), position, glm::quat(1.f, 0.f, 0.f, 0.f),
                                &GameSystem::Level::LevelManager::getInstance()->sceneObject());
        auto* mergeObject = object.getComponent<GameItems::MergeObject>();
        mergeObject->isDeployed = true;
        object.getComponent<engine::Rigidbody>()->setIsKinematic(kinematic);
        return *mergeObject;
    }
    // Degrees about the vertical, 0 along +Z and growing towards +X: a forward of (0.5, 0, 0.866)
    // gives 30.
    static float yaw(const engine::Transform& t) {
        const glm::vec3 f = t.forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
    int eggCount() const { return GameSystem::GameDataManager::getInstance().eggs().value(); }

    // Declared before the references, so it is destroyed after them.
    testing_support::ScopedWorld world;
    engine::Ref<GameItems::LauncherController> launcher;
    engine::Ref<GameSystem::GameProcessor> processor;
    engine::Ref<engine::LineRenderer> line;
};

} // namespace launcher_tests
