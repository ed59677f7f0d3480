/*
 * Checks that the sound setting reaches the disk and comes back, and that the scene manager
 * pauses, loads scenes and saves at the right moments. Each test runs on the temporary folders of
 * the shared fixture and usually makes a fresh settings object or manager, so that construction
 * itself is under test. A load request takes effect in two parts: the pause and the sound setting
 * change within the call, while the scene is built, and the game saved, in a later frame that the
 * test has to run. Scenes must be registered by path before they are loaded.
 */
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/GameSceneManager.h"
#include "Scripts/GameSystem/SceneNames.h"
#include "Scripts/GameSystem/Settings.h"

#include "tests/support/ScopedWorld.h"
#include "tests/unit/launcher/TempFolders.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/Network.h"
#include "engine/platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using GameSystem::GameSceneManager;
using GameSystem::Settings;
namespace SceneNames = GameSystem::SceneNames;

// Settings and the scene manager are made once per process; these make fresh ones, as a new
// start of the app would.
struct FreshSettings : Settings {};
// Its constructor does the network check and calls the ad player hook, so a test sets the override
// and the hook before making one.
struct FreshSceneManager : GameSceneManager {};

using launcher_tests::Folders;
using SoundSetting = Folders;

// stored() opens the file anew, so these checks see what reached the disk and not what the setting
// holds in memory.
TEST_F(SoundSetting, FirstStartIsOnAndWritesNothingUntilChanged) {
    FreshSettings settings;
    EXPECT_TRUE(settings.soundOn.value());
    EXPECT_FALSE(fs::exists(settingsFile()));

    settings.soundOn.setValue(false);
    EXPECT_EQ(stored(), 0);
    settings.soundOn.setValue(true);
    EXPECT_EQ(stored(), 1);
}

TEST_F(SoundSetting, StoredValueAboveZeroReadsAsOn) {
    struct Case {
        int stored;
        bool on;
    };
    // Only the sign matters: 5 reads as on and -3 as off.
    for (const Case c : {Case{0, false}, Case{1, true}, Case{5, true}, Case{-3, false}}) {
        engine::SettingsStore::instance().setInt("soundOn", c.stored);
        FreshSettings settings;
        EXPECT_EQ(settings.soundOn.value(), c.on) << c.stored;
        // Reading the store at creation keeps what it holds.
        EXPECT_EQ(engine::SettingsStore::instance().getInt("soundOn"), c.stored);
    }
}

// Setting a value notifies and writes even when it is unchanged. Here the setting is on by default
// and nothing is stored yet, but after the reload one change is counted and 1 is in the file.
TEST_F(SoundSetting, ReloadSetsTheValueAgainAndSoWritesIt) {
    FreshSettings settings;
    int changes = 0;
    settings.soundOn.onChange.subscribe(engine::HandlerId::of(this, 1),
                                        [&](Aspects::Aspect<bool>&, bool, bool) { ++changes; });
    settings.loadSettings();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(stored(), 1);
}

using SceneManager = Folders;

TEST_F(SceneManager, InitialisesTheAdPlayerOnlyWithANetwork) {
    int initialised = 0;
    engine::Network::setOverride(engine::NetworkOverride::NotReachable);
    // The hook refers to a local counter, so it must not outlive this test; it is cleared below
    // and again in the fixture's TearDown.
    GameSceneManager::initializeAdPlayer = [&] { ++initialised; };
    { FreshSceneManager offline; }
    EXPECT_EQ(initialised, 0);

    engine::Network::setOverride(engine::NetworkOverride::ViaCarrier);
    { FreshSceneManager online; }
    EXPECT_EQ(initialised, 1);

    GameSceneManager::initializeAdPlayer = nullptr; // no ads code: nothing to do
    { FreshSceneManager withoutAds; }
    EXPECT_EQ(initialised, 1);
}

TEST_F(SceneManager, LevelSceneSavesOnceAfterItLoadedAndStartsUnpaused) {
    testing_support::ScopedWorld world;
    int built = 0;
    engine::SceneRegistry::add(std::string(SceneNames::LEVEL), [&](engine::Scene&) { ++built; });
    engine::SceneRegistry::add(std::string(SceneNames::FARM), [](engine::Scene&) {});
    const fs::path saveFile = GameSystem::GameDataManager::saveFilePath();
    const std::string savedLine = "Saved game progress stats to " + saveFile.string();

    engine::Network::setOverride(engine::NetworkOverride::NotReachable);
    FreshSceneManager manager;
    // Pausing first gives the level load something to undo: the time scale must go from 0 back to
    // 1.
    manager.pauseGame();
    EXPECT_TRUE(manager.isGamePaused());
    EXPECT_EQ(engine::Time::timeScale(), 0.f);

    engine::log::Capture capture;
    manager.loadLevelScene();
    EXPECT_FALSE(manager.isGamePaused());
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    // The call has only asked for the scene; its builder runs in the next frame.
    EXPECT_EQ(built, 0);
    EXPECT_FALSE(fs::exists(saveFile)); // not before the scene is there
    world.run(1);
    EXPECT_EQ(built, 1);
    // The file is looked for only once finishSaving has reported success.
    EXPECT_TRUE(GameSystem::GameDataManager::getInstance().finishSaving());
    EXPECT_TRUE(fs::exists(saveFile));
    EXPECT_EQ(capture.count(savedLine), 1u);

    // Other scene loads do not save; a replay saves once more.
    manager.pauseGame();
    // The wish to save belongs to one level load. If it stayed in force after that load, the farm
    // would raise the count to 2.
    manager.loadFarmScene();
    world.run(2);
    EXPECT_EQ(engine::world().activeScene().path(), SceneNames::FARM);
    EXPECT_TRUE(manager.isGamePaused()); // the farm leaves the pause to its callers
    EXPECT_EQ(capture.count(savedLine), 1u);
    manager.loadLevelScene();
    world.run(3);
    EXPECT_EQ(capture.count(savedLine), 2u);

    // The level's builder holds a reference to the local counter, so it has to leave the registry
    // before the test ends.
    engine::SceneRegistry::remove(SceneNames::LEVEL);
    engine::SceneRegistry::remove(SceneNames::FARM);
}

TEST_F(SceneManager, ALevelLoadedFromAPausedFarmRunsEvenWhenTheSettingsCannotBeSaved) {
    testing_support::ScopedWorld world;
    engine::SceneRegistry::add(std::string(SceneNames::LEVEL), [](engine::Scene&) {});
    Settings::getInstance();
    engine::Network::setOverride(engine::NetworkOverride::NotReachable);
    FreshSceneManager manager;
    manager.pauseGame(); // a window open on the farm
    // Takes the write hook away however the test is left, since the hook would otherwise make
    // later tests' writes fail too.
    struct HookReset {
        ~HookReset() { engine::files::setWriteHook({}); }
    } hookReset;
    engine::files::setWriteHook(
        [](engine::files::WriteStage) { throw engine::FileError("read-only folder"); });
    const fs::path saveFile = GameSystem::GameDataManager::saveFilePath();
    // The settings' write fails; the reload of the setting must not stop the level's start.
    EXPECT_NO_THROW(manager.loadLevelScene());
    EXPECT_FALSE(manager.isGamePaused());
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    // The writes must work again before the frame that saves the game; only the settings' write is
    // meant to fail.
    engine::files::setWriteHook({});
    world.run(1);
    EXPECT_TRUE(GameSystem::GameDataManager::getInstance().finishSaving());
    EXPECT_TRUE(fs::exists(saveFile)); // the game state is saved once the level is there
    engine::SceneRegistry::remove(SceneNames::LEVEL);
}

TEST_F(SceneManager, LevelSceneReloadsTheSoundSetting) {
    testing_support::ScopedWorld world;
    engine::SceneRegistry::add(std::string(SceneNames::LEVEL), [](engine::Scene&) {});
    Settings& settings = Settings::getInstance();
    settings.soundOn.setValue(true);
    // The store is changed directly and after setValue, which would itself have written 1. The
    // setting in memory stays on, so only a reload can turn it off.
    engine::SettingsStore::instance().setInt("soundOn", 0); // changed behind the game's back

    engine::Network::setOverride(engine::NetworkOverride::NotReachable);
    FreshSceneManager manager;
    manager.loadLevelScene();
    // No frame has run yet: the reload is part of the call, not of the scene's arrival.
    EXPECT_FALSE(settings.soundOn.value());
    engine::SceneRegistry::remove(SceneNames::LEVEL);
}

TEST_F(SceneManager, FailedLevelLoadLeavesNoSaveBehind) {
    testing_support::ScopedWorld world;
    engine::SceneRegistry::add(std::string(SceneNames::FARM), [](engine::Scene&) {});
    engine::Network::setOverride(engine::NetworkOverride::NotReachable);
    FreshSceneManager manager;
    // The failed load must also drop its wish to save, or the farm scene, which does load, would
    // set it off.
    EXPECT_THROW(manager.loadLevelScene(), std::invalid_argument); // no level scene registered
    engine::log::Capture capture;
    manager.loadFarmScene();
    world.run(2);
    EXPECT_EQ(capture.count("Saved game progress stats to " + GameSystem::GameDataManager::saveFilePath()),
              0u);
    engine::SceneRegistry::remove(SceneNames::FARM);
}

} // namespace
