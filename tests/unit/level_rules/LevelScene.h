/*
 * Gives the level tests an isolated environment and the pieces of a scene to run rules in.
 * LevelTest::SetUp points the paths and singletons at a temporary folder and opens a world; the
 * test then builds the level manager, followed by the providers, timer and processors it needs.
 * LevelEventBus links these parts, and an EventRecorder listens on it for as long as it is in
 * scope. TearDown closes the world before it resets the state that outlives a test.
 */
#pragma once

// A small level scene built in the test: level manager, providers with simple animal templates,
// timer, processors, and a recorder of the level's events. Shared by the unit and integration
// tests of the level rules.

#include "Scripts/GameItems/LauncherController.h"
#include "Scripts/GameItems/MergeObject.h"
#include "Scripts/GameSystem/Events/LevelEventBus.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/GameProcessor.h"
#include "Scripts/GameSystem/GoalProcessor.h"
#include "Scripts/GameSystem/Level/LevelManager.h"
#include "Scripts/GameSystem/Level/RewardManager.h"
#include "Scripts/GameSystem/SequencePlayer.h"
#include "Scripts/GameSystem/Settings.h"
#include "Scripts/MergeObjectProvider.h"
#include "Scripts/ObstacleProvider.h"
#include "Scripts/SpecialEffect.h"
#include "Scripts/Ui/Widgets/LevelTimer.h"

#include "tests/support/ScopedWorld.h"
#include "tests/support/TestDir.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Files.h"
#include "engine/platform/Resources.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace level_tests {

namespace fs = std::filesystem;
using GameItems::MergeObject;
using GameSystem::MergeObjectLevel;
using GameSystem::ObstacleObjects;
using GameSystem::Events::LevelEventBus;
using GameSystem::Level::LayoutMergeObject;
using GameSystem::Level::LayoutObstacle;
using GameSystem::Level::Level;
using GameSystem::Level::LevelGoal;
using GameSystem::Level::LevelManager;
using GameSystem::Level::LevelParams;
using Levels = LevelManager::Levels;

// A goal is written as kind, expected count, actual count: levelWith({{MergeObjectLevel::goose, 3,
// 0}}) asks for three geese with none counted yet. The layout lists are left untouched.
inline Level levelWith(std::vector<LevelGoal> goals, int maxTime = 0) {
    Level level;
    level.levelParams.levelGoals = std::move(goals);
    level.levelParams.levelMaxTime = maxTime;
    return level;
}

// Key 0 is the current level once the game data has been discarded, so getCurrentLevel() finds
// this entry without further setup.
inline Levels levelsOf(Level level0) {
    Levels levels;
    levels.add(0, std::move(level0));
    return levels;
}

// Records every event of the level bus, in order, with the real time it came at.
class EventRecorder {
public:
    // The name is the text given to note() in the constructor; count() and firstTime() must be
    // asked with exactly that text, since another spelling just counts as 0 or no time.
    struct Entry {
        std::string name;
        float realTime;
    };

    // The handlers capture this, and the bus is a singleton shared with the scene. An event added
    // here needs its unsubscribe in the destructor, or the bus would later call into a dead
    // recorder.
    EventRecorder() {
        LevelEventBus& bus = LevelEventBus::getInstance();
        // The payload is stored next to the note, so the nth "merged" entry belongs to merges[n];
        // counters pairs with "counter" in the same way.
        bus.onObjectMerged.subscribe(id(), [this](MergeObjectLevel previous, MergeObjectLevel next) {
            merges.emplace_back(previous, next);
            note("merged");
        });
        bus.onCounterUpdate.subscribe(id(), [this](MergeObjectLevel level, GameSystem::Counter counter) {
            counters.emplace_back(level, counter);
            note("counter");
        });
        bus.onLevelGoalsComplete.subscribe(id(), [this] { note("goalsComplete"); });
        bus.onTopLevelMerge.subscribe(id(), [this] { note("topLevelMerge"); });
        bus.onNeedsCleanup.subscribe(id(), [this] { note("needsCleanup"); });
        bus.onLevelWin.subscribe(id(), [this] { note("levelWin"); });
        bus.onTimeUp.subscribe(id(), [this] { note("timeUp"); });
        bus.onLevelStarted.subscribe(id(), [this] { note("levelStarted"); });
    }
    ~EventRecorder() {
        LevelEventBus& bus = LevelEventBus::getInstance();
        bus.onObjectMerged.unsubscribe(id());
        bus.onCounterUpdate.unsubscribe(id());
        bus.onLevelGoalsComplete.unsubscribe(id());
        bus.onTopLevelMerge.unsubscribe(id());
        bus.onNeedsCleanup.unsubscribe(id());
        bus.onLevelWin.unsubscribe(id());
        bus.onTimeUp.unsubscribe(id());
        bus.onLevelStarted.unsubscribe(id());
    }
    // A copy would not be subscribed itself, yet its destructor would run, and the handlers would
    // still point at the original.
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    int count(const std::string& name) const {
        int n = 0;
        for (const Entry& e : entries) {
            n += e.name == name ? 1 : 0;
        }
        return n;
    }
    // An empty result means the event has not come, which keeps it apart from an event at time 0.
    std::optional<float> firstTime(const std::string& name) const {
        for (const Entry& e : entries) {
            if (e.name == name) {
                return e.realTime;
            }
        }
        return std::nullopt;
    }
    // Counter updates of one kind, as actual counts in order.
    std::vector<int> countsOf(MergeObjectLevel level) const {
        std::vector<int> out;
        for (const auto& [kind, counter] : counters) {
            if (kind == level) {
                out.push_back(counter.actualCount);
            }
        }
        return out;
    }

    // All events in the order they were noted; merges and counters hold the payloads of just those
    // two kinds of event.
    std::vector<Entry> entries;
    std::vector<std::pair<MergeObjectLevel, MergeObjectLevel>> merges;
    std::vector<std::pair<MergeObjectLevel, GameSystem::Counter>> counters;

private:
    // One id serves all the events because each subscription is made on a different event. It is
    // built from the address, so two recorders alive together keep separate subscriptions.
    engine::HandlerId id() const { return engine::HandlerId::of(this, 1); }
    void note(const std::string& name) { entries.push_back({name, engine::Time::realtimeSinceStartup()}); }
};

// Folders of the test's own (removed with it) for the save file, the settings and the packaged resources.
class LevelTest : public testing::Test {
protected:
    void SetUp() override {
        // The folder has to exist before writeConfigText(), as an output stream creates the file
        // but no directories.
        fs::create_directories(dir / "assets" / "LevelConfigs");
        engine::paths::setConfigDir((dir / "config").string());
        engine::paths::setDataDir((dir / "data").string());
        engine::Resources::setAssetsDir((dir / "assets").string());
        // The singletons are dropped after the paths are set, so that what they load next comes
        // from this test's folders.
        engine::SettingsStore::resetInstance();
        GameSystem::GameDataManager::discardInstance();
        GameSystem::Level::RewardManager::getInstance().clearLastReward();
        // Set explicitly, so that tests of sound do not depend on the value an earlier test left
        // behind.
        GameSystem::Settings::getInstance().soundOn.setValue(true);
        world.emplace();
    }
    void TearDown() override {
        // The world goes first: its components may still use the singletons and paths while they
        // are torn down.
        world.reset();
        GameSystem::GameDataManager::discardInstance();
        GameSystem::Level::RewardManager::getInstance().clearLastReward();
        engine::Resources::setAssetsDir("");
        engine::SettingsStore::resetInstance();
        engine::paths::setConfigDir("");
        engine::paths::setDataDir("");
    }

    // Fetches the instance on each call. Do not keep the reference across discardInstance(), which
    // a test may call midway.
    GameSystem::GameDataManager& game() { return GameSystem::GameDataManager::getInstance(); }

    // Takes raw text so that a test can also write an empty or broken file. The stream is a
    // temporary, so the file is flushed and closed when the statement ends and can be read right
    // after.
    void writeConfigText(const std::string& text) {
        std::ofstream(dir / "assets" / "LevelConfigs" / "levels.json") << text;
    }
    void writeConfig(const Levels& levels) { writeConfigText(LevelManager::configToJson(levels).dump(2)); }

    // --- scene pieces ---

    LevelManager& makeLevelManager(Levels levels) {
        // The SequencePlayer is added first, so it is already on the object when the LevelManager
        // arrives.
        engine::SceneObject& object = engine::createObject("LevelManager");
        object.addComponent<GameSystem::SequencePlayer>();
        LevelManager& manager = object.addComponent<LevelManager>();
        // Assigned after the component is added, so the test's levels replace whatever it holds by
        // then.
        manager.levels = std::move(levels);
        return manager;
    }

    std::shared_ptr<engine::ObjectTemplate> effectTemplate(float soundLength, float particleDuration) {
        auto effect = std::make_shared<engine::ObjectTemplate>();
        effect->name = "MergeEffect";
        // The lambda runs when the template is instantiated, long after this call has returned, so
        // it captures the lengths by value.
        effect->build = [soundLength, particleDuration](engine::SceneObject& root) {
            root.addComponent<engine::AudioSource>().setPlayOnAwake(false);
            auto& particles = root.addComponent<engine::ParticleSystem>();
            particles.duration = particleDuration;
            particles.looping = false;
            particles.playOnAwake = false;
            auto& special = root.addComponent<SpecialEffect>();
            // A length of 0 leaves sfxClips empty, which gives an effect without sound.
            if (soundLength > 0.f) {
                special.sfxClips.push_back(std::make_shared<engine::AudioClip>("sfx", soundLength));
            }
        };
        return effect;
    }

    // An animal of `kind`: a sphere on the playfield plane, free of gravity.
    std::shared_ptr<engine::ObjectTemplate> animalTemplate(MergeObjectLevel kind) {
        auto animal = std::make_shared<engine::ObjectTemplate>();
        // The number is the enum value, so a goose, kind 3, is named "Animal3".
        animal->name = "Animal" + std::to_string(static_cast<int>(kind));
        auto mergeEffect = effectTemplate(0.3f, 0.5f);
        auto shine = std::make_shared<engine::ObjectTemplate>();
        shine->name = "Shine";
        shine->build = [](engine::SceneObject&) {};
        // Capturing the shared pointers keeps both effect templates alive as long as the animal's.
        // All animals made from this template share them.
        animal->build = [kind, mergeEffect, shine](engine::SceneObject& root) {
            root.addComponent<engine::SphereCollider>().setRadius(0.5f);
            auto& body = root.addComponent<engine::Rigidbody>();
            body.setUseGravity(false);
            // Freezing height and rotation leaves movement along x and z, so a collision cannot
            // lift an animal off the plane or turn it.
            body.setConstraints(engine::RigidbodyConstraints::FreezePositionY |
                                engine::RigidbodyConstraints::FreezeRotation);
            auto& merge = root.addComponent<MergeObject>();
            merge.objectLevelLevel = kind;
            merge.mergeEffectPrefab = mergeEffect;
            merge.shineEffectPrefab = shine;
            merge.nativeSounds.push_back(std::make_shared<engine::AudioClip>("call", 0.8f));
        };
        return animal;
    }

    MergeObjectProvider& makeMergeObjectProvider() {
        auto& provider = engine::createObject("MergeObjectProvider").addComponent<MergeObjectProvider>();
        // Values 0 to 7 get a template. getNext() of cow gives 8, which has none here, so asking
        // the provider for it throws.
        for (int kind = 0; kind <= 7; ++kind) {
            provider.objectsPrefabs.add(static_cast<MergeObjectLevel>(kind),
                                        animalTemplate(static_cast<MergeObjectLevel>(kind)));
        }
        return provider;
    }

    Ui::Widgets::LevelTimer& makeTimer() {
        engine::SceneObject& object = engine::createObject("Timer");
        // The object is off while it is put together, so the timer does not wake before its label
        // is set.
        object.setActive(false);
        auto& label = object.addComponent<engine::Text>();
        auto& timer = object.addComponent<Ui::Widgets::LevelTimer>();
        timer.timerLabel = engine::Ref<engine::Text>(&label);
        object.setActive(true);
        return timer;
    }

    // Make the level manager and its levels before this, as the tests do, because the goals come
    // from the current level.
    GameSystem::GoalProcessor& makeGoalProcessor() {
        return engine::createObject("GoalProcessor").addComponent<GameSystem::GoalProcessor>();
    }

    GameSystem::GameProcessor& makeGameProcessor() {
        engine::SceneObject& object = engine::createObject("GameProcessor");
        // The player and the sound source go on before the processor, which shares their object;
        // the clip and the references are filled in afterwards.
        object.addComponent<GameSystem::SequencePlayer>();
        auto& source = object.addComponent<engine::AudioSource>();
        source.setPlayOnAwake(false);
        auto& processor = object.addComponent<GameSystem::GameProcessor>();
        processor.sfxSource = engine::Ref<engine::AudioSource>(&source);
        processor.goalWinClip = std::make_shared<engine::AudioClip>("win", 1.f);
        // A launcher that never wakes: these rules play out without kicks, and the level's end
        // only switches it off.
        engine::SceneObject& launcherObject = engine::createObject("Launcher");
        // Must come before the controller is added, since a component added to an active object
        // could wake.
        launcherObject.setActive(false);
        processor.launcherController = engine::Ref<GameItems::LauncherController>(
            &launcherObject.addComponent<GameItems::LauncherController>());
        return processor;
    }

    // An animal placed as the layout would, under the level manager.
    MergeObject& spawnAnimal(MergeObjectLevel kind, glm::vec3 position, bool deployed = true) {
        // Needs a MergeObjectProvider and a LevelManager in the scene, as both instances are
        // dereferenced unchecked. A kind without a template makes the provider throw.
        auto prefab = MergeObjectProvider::getInstance()->getObjectPrefabOfLevel(kind);
        // glm::quat takes w first, so this is the identity rotation.
        engine::SceneObject& object = engine::instantiate(*prefab, position, glm::quat(1.f, 0.f, 0.f, 0.f),
                                                          &LevelManager::getInstance()->sceneObject());
        MergeObject& merge = *object.getComponent<MergeObject>();
        // Set after instantiation, so anything that runs while the animal is being made does not
        // see this value yet.
        merge.isDeployed = deployed;
        return merge;
    }

    static std::vector<MergeObject*> liveAnimals() {
        std::vector<MergeObject*> out;
        for (MergeObject* m : engine::findObjectsOfType<MergeObject>()) {
            // Skips objects already marked destroyed, so an animal used up by a merge is not
            // counted while it is still listed.
            if (!m->sceneObject().isDestroyed()) {
                out.push_back(m);
            }
        }
        return out;
    }

    // Declared before dir, which is initialised from it, and before world, so the folder outlives
    // both.
    testing_support::TestDir tempDir;
    const fs::path dir = tempDir.path();
    // Optional so that SetUp can open it after the paths are set, and a test can call emplace()
    // again for an empty scene.
    std::optional<testing_support::ScopedWorld> world;
};

} // namespace level_tests
