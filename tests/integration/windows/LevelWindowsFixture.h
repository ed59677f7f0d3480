#pragma once

#include "tests/integration/level_scene/LevelSceneFixture.h"

#include "Scripts/Ads/AdPlayer.h"
#include "Scripts/GameSystem/Level/RewardManager.h"
#include "Scripts/GameSystem/SceneNames.h"
#include "Scripts/Ui/Windows/Modal/AnimatedModalWindow.h"

#include "engine/services/AdCard.h"
#include "engine/services/RewardedAdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"

#include <string>
#include <string_view>

namespace level_windows_tests {

// The real level scene with its windows, played through taps on the windows' buttons as a finger
// would tap them.
//
// Each test starts without an ad player; the ad network fills and plays 1 s ads once a test asks
// for them (useAds).
class LevelWindowsTest : public level_scene_tests::LevelSceneTest {
protected:
    static constexpr float AD_SECONDS = 1.f;

    void SetUp() override {
        LevelSceneTest::SetUp();
        forgetAds(engine::AdNetworkMode::Offline);
    }
    void TearDown() override {
        forgetAds(engine::AdNetworkMode::Ready);
        LevelSceneTest::TearDown();
    }
    static void forgetAds(engine::AdNetworkMode mode) {
        Ads::AdPlayer::discardCurrent();
        engine::RewardedAdNetwork& network = engine::RewardedAdNetwork::instance();
        network.reset();
        engine::AdNetworkConfig config;
        config.mode = mode;
        config.adSeconds = AD_SECONDS;
        config.answerDelay = 0.2f;
        network.configure(config);
    }
    // The ad player as the game starts it, with the network in `mode`, answered.
    void useAds(engine::AdNetworkMode mode) {
        forgetAds(mode);
        Ads::AdPlayer::current().initialize();
        runFor(0.5f);
    }
    static engine::AdCard* adCard() { return engine::RewardedAdNetwork::instance().showingCard(); }
    // Plays the ad on screen to its end, or closes it early with its close button.
    void watchAd(bool toTheEnd) {
        ASSERT_TRUE(adCard()) << "no ad is showing";
        if (toTheEnd) {
            runFor(AD_SECONDS + 0.3f);
        } else {
            runFor(AD_SECONDS / 3.f);
            ASSERT_TRUE(tap(engine::AdCard::CLOSE_BUTTON_NAME));
            runFor(0.2f);
        }
        ASSERT_FALSE(adCard());
    }

    // The first active, interactable button whose scene object is named `name`, or null.
    static engine::Button* button(std::string_view name) {
        for (engine::Button* b : engine::findObjectsOfType<engine::Button>(false)) {
            if (b->sceneObject().name() == name && b->interactable()) {
                return b;
            }
        }
        return nullptr;
    }
    static bool shown(std::string_view name) { return button(name) != nullptr; }

    // A finger down and up on the button's centre. False when there is no such button now.
    bool tap(std::string_view name) {
        engine::Button* b = button(name);
        if (!b) {
            return false;
        }
        const engine::UiRect r = b->rectTransform()->screenRect();
        const glm::vec2 centre{r.x + r.width / 2.f, r.y + r.height / 2.f};
        frame([&] { engine::Input::touchDown(5, centre); });
        frame([&] { engine::Input::touchUp(5, centre); });
        return true;
    }

    template <class W> static W& windowOf() {
        W* w = engine::findObjectOfType<W>(true);
        if (!w) {
            throw std::logic_error("the level scene has no such window");
        }
        return *w;
    }
    template <class W> static bool isOpen() {
        const W& w = windowOf<W>();
        return w.isWindowActive() && w.sceneObject().activeInHierarchy();
    }
    static bool paused() { return GameSystem::GameSceneManager::getInstance().isGamePaused(); }

    // The game state as the save file on disk holds it.
    static GameSystem::GameDataStructure savedState() {
        GameSystem::GameDataManager::discardInstance();
        GameSystem::GameDataStructure saved = GameSystem::GameDataManager::getInstance().stats;
        return saved;
    }

    // A tap at the button's centre would reach it (nothing covers it).
    static bool reachable(std::string_view name) {
        engine::Button* b = button(name);
        if (!b) {
            return false;
        }
        const engine::UiRect r = b->rectTransform()->screenRect();
        return engine::UiEventSystem::buttonAt({r.x + r.width / 2.f, r.y + r.height / 2.f}) == b;
    }

    // The level was left for the farm.
    bool leftForTheFarm() const {
        return log.count("Scene loaded: " + std::string(GameSystem::SceneNames::FARM)) == 1;
    }

    // A fresh world for the next case of a table, as SetUp leaves it.
    void freshWorld() {
        engine::World::reset();
        GameSystem::GameSceneManager::getInstance().resumeGame();
        engine::Input::reset();
        engine::Input::setScreenSize(WIDTH, HEIGHT);
        bus.clear();
        log.clear();
    }

    std::size_t levelLoads() const {
        return log.count("Scene loaded: " + std::string(GameSystem::SceneNames::LEVEL));
    }
};

} // namespace level_windows_tests
