/*
 * Gives ad tests a clean set of the process-wide services they touch, and puts those services back
 * afterwards. A test usually calls initializeAndLoad(), shows an ad through player(), then lets
 * time pass with world.runFor() or clicks a button on the card. Results are read from the game
 * state, the captured log and the events list, which records bus signals in the order they arrive.
 */
#pragma once

#include "Scripts/Ads/AdPlayer.h"
#include "Scripts/Ads/Types/AdMob/AdMobPlayer.h"
#include "Scripts/GameSystem/Events/AdEventBus.h"
#include "Scripts/GameSystem/GameDataManager.h"

#include "tests/support/ScopedWorld.h"
#include "tests/support/TestDir.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/Input.h"
#include "engine/platform/Network.h"
#include "engine/platform/SettingsStore.h"
#include "engine/services/AdCard.h"
#include "engine/services/RewardedAdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ads_tests {

namespace fs = std::filesystem;

// A fresh app start: its own data folder, no game state, no ad player, a fresh ad network that
// answers after 0.5 s and plays ads of 2 s.
class AdTest : public testing::Test {
protected:
    AdTest() {
        // The folders are set first, so that settings and game state built from here on use the
        // test's own directory.
        engine::paths::setDataDir((dir.path() / "data").string());
        engine::paths::setConfigDir((dir.path() / "config").string());
        engine::SettingsStore::resetInstance();
        engine::Input::reset();
        restartApp();
        auto& bus = GameSystem::Events::AdEventBus::getInstance();
        // A lambda cannot be compared, so the owner and a number form the id by which the
        // destructor removes it. The count is read when the signal arrives, which shows whether it
        // was already raised.
        bus.onAdWatched.subscribe(engine::HandlerId::of(this, 1), [this] {
            events.push_back("watched " +
                             std::to_string(GameSystem::GameDataManager::getInstance().stats.adsWatched));
        });
        bus.onAdsWatchMilestoneCompleted.subscribe(engine::HandlerId::of(this, 2), [this](int count) {
            events.push_back("milestone " + std::to_string(count));
        });
    }
    // The handlers capture this, so they must leave the shared bus before the fixture goes. The
    // members are destroyed only after this body, so the world and the folder still exist while
    // the services are dropped.
    ~AdTest() override {
        auto& bus = GameSystem::Events::AdEventBus::getInstance();
        bus.onAdWatched.unsubscribe(engine::HandlerId::of(this, 1));
        bus.onAdsWatchMilestoneCompleted.unsubscribe(engine::HandlerId::of(this, 2));
        Ads::AdPlayer::discardCurrent();
        engine::RewardedAdNetwork::instance().reset();
        GameSystem::GameDataManager::discardInstance();
        engine::SettingsStore::resetInstance();
        engine::Network::clearOverride();
        engine::Input::reset();
        engine::paths::setDataDir("");
        engine::paths::setConfigDir("");
    }

    // What a new process would have: the saved game state only.
    void restartApp(engine::AdNetworkMode mode = engine::AdNetworkMode::Ready) {
        // The bus handlers and the events list are left alone, so a test can follow one history
        // across a restart, such as "watched 9" before it and "watched 10" after.
        Ads::AdPlayer::discardCurrent();
        GameSystem::GameDataManager::discardInstance();
        engine::RewardedAdNetwork& network = engine::RewardedAdNetwork::instance();
        network.reset();
        engine::AdNetworkConfig config;
        config.mode = mode;
        config.adSeconds = 2.f;
        config.answerDelay = 0.5f;
        network.configure(config);
    }

    Ads::AdPlayer& player() { return Ads::AdPlayer::current(); }
    // Null while no ad is loaded. The cast is unchecked and relies on the current player being an
    // AdMobPlayer.
    const engine::RewardedAd* loadedAd() {
        return static_cast<Ads::Types::AdMob::AdMobPlayer&>(player()).rewardedAd();
    }
    // Initialised and, with a filling network, an ad loaded.
    void initializeAndLoad() {
        player().initialize();
        // Two answers of 0.5 s follow each other, one for the initialisation and one for the load,
        // so the ad arrives at about 1 s; the rest is slack for whole frames.
        world.runFor(1.1f);
    }
    engine::AdCard* card() { return engine::RewardedAdNetwork::instance().showingCard(); }
    int adsWatched() { return GameSystem::GameDataManager::getInstance().stats.adsWatched; }
    fs::path saveFile() const { return GameSystem::GameDataManager::saveFilePath(); }

    // A mouse click on the centre of the named button, as a player would.
    void click(const std::string& buttonName) {
        engine::SceneObject* object = nullptr;
        for (engine::Button* button : world.world().findObjectsOfType<engine::Button>()) {
            if (button->sceneObject().name() == buttonName) {
                object = &button->sceneObject();
            }
        }
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_NE(object, nullptr) << buttonName;
        const engine::UiRect r = engine::rectTransformOf(*object).screenRect();
        const glm::vec2 centre{r.x + r.width / 2.f, r.y + r.height / 2.f};
        // Press and release fall in separate frames, each followed by a world step, so the button
        // sees the pointer go down before it comes up.
        engine::Input::beginFrame();
        engine::Input::mouseDown(engine::Input::PRIMARY_BUTTON, centre);
        world.run(1);
        engine::Input::beginFrame();
        engine::Input::mouseUp(engine::Input::PRIMARY_BUTTON, centre);
        world.run(1);
        engine::Input::beginFrame();
        world.run(1);
    }

    // Declared first and so destroyed last: the folder outlives the world and the log capture.
    testing_support::TestDir dir;
    testing_support::ScopedWorld world;
    engine::log::Capture log;
    std::vector<std::string> events;
};

} // namespace ads_tests
