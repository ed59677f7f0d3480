// Every outcome of a level ends in a window with a working way on; these play the real level
// scene to each of them and tap the way on.
#include "tests/integration/windows/LevelWindowsFixture.h"

#include "Scripts/GameSystem/Events/LevelEventBus.h"
#include "Scripts/Ui/Animators/RewardAnimator.h"
#include "Scripts/Ui/Windows/AdButton.h"
#include "Scripts/Ui/Windows/ButtonLook.h"
#include "Scripts/Ui/Windows/CleanupWindow.h"
#include "Scripts/Ui/Windows/EggShop/EggShopWindow.h"
#include "Scripts/Ui/Windows/ExitDialog.h"
#include "Scripts/Ui/Windows/OutOfTimeDialog.h"
#include "Scripts/Ui/Windows/TopLevelMergeDialog.h"
#include "Scripts/Ui/Windows/WinWindow.h"

#include <climits>
#include <optional>

namespace level_windows_tests {

namespace fs = std::filesystem;
using GameSystem::GameDataManager;
using GameSystem::MergeObjectLevel;
using GameSystem::Level::RewardManager;
using Ui::Windows::TopLevelMergeDialog;
using Ui::Windows::WinWindow;

// Level 0: the egg of the layout stands straight ahead; one kick breeds the goal's hatchling.
TEST_F(LevelWindowsTest, TheWinWindowCountsInTheStarsThenTheCoinsAndContinueSavesTheNextLevel) {
    startLevel(0);
    kickAt(0.f);
    for (int i = 0; i < 240 && bus.levelWin.empty(); ++i) {
        frame();
    }
    ASSERT_EQ(bus.levelWin.size(), 1u);
    ASSERT_TRUE(isOpen<WinWindow>());
    EXPECT_TRUE(paused());
    const auto reward = RewardManager::getInstance().getLastReward();
    ASSERT_TRUE(reward);
    ASSERT_GT(reward->coins, 0);
    WinWindow& win = windowOf<WinWindow>();
    EXPECT_EQ(win.starsLabel->text(), "");

    runFor(0.4f);
    EXPECT_EQ(win.starsLabel->text(), "1");
    EXPECT_TRUE(win.starsRewardAnimator->particleEmitter->isPlaying());
    EXPECT_EQ(win.coinsLabel->text(), "");
    runFor(0.8f);
    EXPECT_EQ(win.coinsLabel->text(), std::to_string(reward->coins));
    EXPECT_TRUE(win.coinsRewardAnimator->particleEmitter->isPlaying());

    // No ad can be shown: double coins leaves the window as it is.
    ASSERT_TRUE(tap("DoubleCoinsButton"));
    EXPECT_TRUE(isOpen<WinWindow>());
    EXPECT_EQ(reward->coins, RewardManager::getInstance().getLastReward()->coins);

    const int coins = reward->coins;
    const int coinsBefore = stats().coins.value();
    const int starsBefore = stats().stars.value();
    ASSERT_TRUE(tap("ContinueButton"));
    // Looked at as the level is left: the farm may then open a window of its own.
    EXPECT_FALSE(paused());
    // The won level is on the disk before the farm is there; its reward, still pending, follows
    // with the farm.
    GameDataManager& data = GameDataManager::getInstance();
    ASSERT_TRUE(data.finishSaving());
    const std::optional<GameSystem::GameDataStructure> leaving =
        GameDataManager::readSaveFile(GameDataManager::saveFilePath());
    ASSERT_TRUE(leaving);
    EXPECT_EQ(leaving->availableLevel, 1);
    EXPECT_EQ(leaving->stars.value(), starsBefore);
    runFor(0.5f);
    EXPECT_TRUE(leftForTheFarm());
    EXPECT_EQ(reward->coins, coins);
    // The farm pays the reward when it loads, and saves it.
    EXPECT_EQ(stats().coins.value(), coinsBefore + coins);
    EXPECT_EQ(stats().stars.value(), starsBefore + 1);
    ASSERT_TRUE(data.finishSaving());
    const GameSystem::GameDataStructure saved = savedState();
    EXPECT_EQ(saved.availableLevel, 1);
    EXPECT_EQ(saved.stars.value(), starsBefore + 1);
    EXPECT_EQ(saved.coins.value(), coinsBefore + coins);
}

// After an ad watched to its end the reward's coins are doubled and the farm pays twice the coins
// (the stars once); an ad closed early gives nothing and leaves the window open.
TEST_F(LevelWindowsTest, DoubleCoinsAfterAWatchedAdOnly) {
    struct Case {
        bool toTheEnd;
        bool hugeReward; // doubled past the largest int, it stays the largest int
    };
    int watched = 0;
    for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        const bool toTheEnd = c.toTheEnd;
        SCOPED_TRACE(toTheEnd ? (c.hugeReward ? "watched, huge reward" : "watched") : "closed early");
        freshWorld();
        useAds(engine::AdNetworkMode::Ready);
        startLevel(0);
        kickAt(0.f);
        for (int i = 0; i < 240 && bus.goalsComplete.empty(); ++i) {
            frame();
        }
        const auto reward = RewardManager::getInstance().getLastReward();
        ASSERT_TRUE(reward);
        if (c.hugeReward) {
            // Before the window opens and counts it in.
            reward->coins = INT_MAX - 1;
        }
        for (int i = 0; i < 240 && bus.levelWin.empty(); ++i) {
            frame();
        }
        ASSERT_TRUE(isOpen<WinWindow>());
        const int coins = reward->coins;
        ASSERT_GT(coins, 0);
        const int coinsBefore = stats().coins.value();
        const int starsBefore = stats().stars.value();
        runFor(1.2f);
        ASSERT_TRUE(tap("DoubleCoinsButton"));
        ASSERT_NO_FATAL_FAILURE(watchAd(toTheEnd));
        runFor(0.3f + WinWindow::DOUBLED_COINS_SHOWN_SECONDS);
        EXPECT_EQ(leftForTheFarm(), toTheEnd);
        if (c.hugeReward) {
            EXPECT_EQ(reward->coins, INT_MAX);
            EXPECT_EQ(stats().coins.value(), INT_MAX);
            EXPECT_EQ(stats().stars.value(), starsBefore + 1);
        } else if (toTheEnd) {
            EXPECT_EQ(stats().coins.value(), coinsBefore + 2 * coins);
            EXPECT_EQ(stats().stars.value(), starsBefore + 1);
        } else {
            EXPECT_TRUE(isOpen<WinWindow>());
            EXPECT_EQ(reward->coins, coins);
        }
        watched += toTheEnd ? 1 : 0;
        EXPECT_EQ(savedState().adsWatched, watched);
    }
}

// The plain continue for the first three top-level merges of a level, then only the ad, with a
// new start of the level as the way on that needs no ad. The previews show the level's highest
// goal kind.
TEST_F(LevelWindowsTest, TheFourthTopLevelMergeOffersOnlyTheAdOrANewStart) {
    startLevel(0);
    for (int opening = 1; opening <= 4; ++opening) {
        SCOPED_TRACE(opening);
        GameSystem::Events::LevelEventBus::getInstance().triggerTopLevelMerge();
        runFor(0.3f);
        ASSERT_TRUE(isOpen<TopLevelMergeDialog>());
        EXPECT_EQ(shown("ContinueButton"), opening <= 3);
        EXPECT_EQ(shown("ContinueAfterAdButton"), opening > 3);
        EXPECT_EQ(shown("RestartButton"), opening > 3);
        if (opening <= 3) {
            ASSERT_TRUE(tap("ContinueButton"));
            EXPECT_FALSE(paused());
            runFor(0.3f);
            EXPECT_FALSE(isOpen<TopLevelMergeDialog>());
        }
    }
    const TopLevelMergeDialog& dialog = windowOf<TopLevelMergeDialog>();
    const auto hatchling =
        MergeObjectProvider::getInstance()->getObjectPrefabOfLevel(MergeObjectLevel::hatchling);
    EXPECT_EQ(dialog.uiObjectLeft->objectTemplate(), hatchling);
    EXPECT_EQ(dialog.uiObjectRight->objectTemplate(), hatchling);

    // Without a network no ad comes, and the new start is the way on.
    ASSERT_TRUE(tap("ContinueAfterAdButton"));
    runFor(0.3f);
    EXPECT_FALSE(adCard());
    EXPECT_TRUE(isOpen<TopLevelMergeDialog>()) << "no ad, no way past";
    ASSERT_TRUE(tap("RestartButton"));
    runFor(0.3f);
    EXPECT_EQ(levelLoads(), 2u);
    EXPECT_FALSE(paused());
    EXPECT_EQ(windowOf<TopLevelMergeDialog>().getFaultyMerges(), 0) << "a new level scene counts afresh";

    // With an ad watched the level goes on.
    useAds(engine::AdNetworkMode::Ready);
    for (int opening = 1; opening <= 4; ++opening) {
        GameSystem::Events::LevelEventBus::getInstance().triggerTopLevelMerge();
        runFor(0.3f);
        if (opening <= 3) {
            ASSERT_TRUE(tap("ContinueButton"));
            runFor(0.3f);
        }
    }
    ASSERT_TRUE(tap("ContinueAfterAdButton"));
    ASSERT_NO_FATAL_FAILURE(watchAd(true));
    EXPECT_FALSE(windowOf<TopLevelMergeDialog>().isWindowActive());
    EXPECT_FALSE(paused());
    EXPECT_TRUE(log.contains("Continuing after reward."));
}

// The windows of a lost or stuck level start it again, as the farm's play button would, or leave
// for the farm after a save.
TEST_F(LevelWindowsTest, TheWaysOnOfTheOutOfTimeAndCleanupWindows) {
    struct Case {
        const char* trigger;
        const char* button;
        bool replays;
    };
    for (const Case& c : {Case{"timeUp", "RetryButton", true}, Case{"timeUp", "FarmButton", false},
                          Case{"needsCleanup", "RestartButton", true}}) {
        SCOPED_TRACE(std::string(c.trigger) + " " + c.button);
        freshWorld();
        startLevel(0);
        kickAt(30.f);
        const int eggs = stats().eggs.value();
        if (std::string_view(c.trigger) == "timeUp") {
            timer()->levelTimeLeft.setValue(0.03f);
            runFor(0.1f);
            ASSERT_TRUE(isOpen<Ui::Windows::OutOfTimeDialog>());
        } else {
            GameSystem::Events::LevelEventBus::getInstance().triggerNeedsCleanup();
            runFor(0.3f);
            ASSERT_TRUE(isOpen<Ui::Windows::CleanupWindow>());
            const engine::Button* watch = button("WatchAdButton");
            ASSERT_TRUE(watch) << "offered without an ad, with a note that there is none";
            EXPECT_TRUE(watch->getComponent<Ui::Windows::ButtonLook>()->dimmed);
        }
        ASSERT_TRUE(tap(c.button));
        // Looked at as the level is left: the farm may then open a window of its own.
        EXPECT_FALSE(paused());
        runFor(0.3f);
        EXPECT_EQ(levelLoads(), c.replays ? 2u : 1u);
        EXPECT_EQ(leftForTheFarm(), !c.replays);
        if (c.replays) {
            EXPECT_NEAR(timer()->levelTimeLeft.value(), 60.f, 0.5f) << "the same level from its start";
            EXPECT_TRUE(launcher()->canKick);
        }
        // Both ways save: the level start once it has loaded, the farm before it loads.
        const GameSystem::GameDataStructure saved = savedState();
        EXPECT_EQ(saved.eggs.value(), eggs);
        EXPECT_EQ(saved.availableLevel, 0);
    }
}

// With an ad player the clean-up window offers its ad: watched, it clears the gate and closes.
TEST_F(LevelWindowsTest, TheCleanupWindowsAdClearsTheGateAndCloses) {
    useAds(engine::AdNetworkMode::Ready);
    startLevel(0);
    GameSystem::Events::LevelEventBus::getInstance().triggerNeedsCleanup();
    runFor(0.3f);
    ASSERT_TRUE(isOpen<Ui::Windows::CleanupWindow>());
    ASSERT_TRUE(tap("WatchAdButton"));
    ASSERT_NO_FATAL_FAILURE(watchAd(true));
    EXPECT_TRUE(log.contains("Cleaned range."));
    EXPECT_FALSE(windowOf<Ui::Windows::CleanupWindow>().isWindowActive());
    EXPECT_FALSE(paused());
}

// A level lost on time stays lost: the egg that was flying at time-up and merges once the game
// runs again (another window's close resumes it) completes nothing and pays nothing.
TEST_F(LevelWindowsTest, AfterTimeUpAMergeThatMeetsTheGoalsDoesNotWin) {
    startLevel(0);
    kickAt(0.f);
    runFor(0.1f);
    ASSERT_TRUE(bus.merges.empty()) << "the egg should still be on its way";
    timer()->levelTimeLeft.setValue(0.01f);
    runFor(0.1f);
    ASSERT_EQ(bus.timeUp.size(), 1u);
    ASSERT_TRUE(isOpen<Ui::Windows::OutOfTimeDialog>());
    ASSERT_TRUE(bus.merges.empty());

    GameSystem::GameSceneManager::getInstance().resumeGame();
    runFor(3.f);
    ASSERT_EQ(bus.merges.size(), 1u) << "the flying egg merged";
    EXPECT_TRUE(bus.goalsComplete.empty());
    EXPECT_TRUE(bus.levelWin.empty());
    EXPECT_EQ(stats().availableLevel, 0);
    EXPECT_FALSE(RewardManager::getInstance().getLastReward());
    EXPECT_FALSE(isOpen<WinWindow>());
    EXPECT_TRUE(isOpen<Ui::Windows::OutOfTimeDialog>());
}

// The pause button opens the exit dialog: stay resumes the level, the farm is loaded unsaved.
TEST_F(LevelWindowsTest, TheExitButtonPausesAndTheExitDialogStaysOrLeavesUnsaved) {
    startLevel(0);
    ASSERT_TRUE(tap("ExitButton"));
    EXPECT_TRUE(isOpen<Ui::Windows::ExitDialog>());
    EXPECT_TRUE(paused());
    EXPECT_FALSE(reachable("ExitButton")) << "the dim covers the heads-up display";
    ASSERT_TRUE(tap("StayButton"));
    EXPECT_FALSE(paused());
    runFor(0.3f);
    EXPECT_FALSE(isOpen<Ui::Windows::ExitDialog>());

    ASSERT_TRUE(tap("ExitButton"));
    runFor(0.3f);
    ASSERT_TRUE(tap("ExitToFarmButton"));
    EXPECT_FALSE(paused());
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_TRUE(leftForTheFarm());
    EXPECT_FALSE(fs::exists(GameSystem::GameDataManager::saveFilePath()));
}

// Escape (a phone's back key) opens and closes the exit dialog, and skips no other window.
TEST_F(LevelWindowsTest, EscapeOpensAndClosesTheExitDialogButNoOtherWindow) {
    startLevel(0);
    const auto escape = [this] {
        frame([] { engine::Input::keyDown("Escape"); });
        frame([] { engine::Input::keyUp("Escape"); });
    };
    escape();
    EXPECT_TRUE(isOpen<Ui::Windows::ExitDialog>());
    escape();
    EXPECT_FALSE(windowOf<Ui::Windows::ExitDialog>().isWindowActive());
    EXPECT_FALSE(paused());
    runFor(0.5f);

    timer()->levelTimeLeft.setValue(0.01f);
    runFor(0.1f);
    ASSERT_TRUE(isOpen<Ui::Windows::OutOfTimeDialog>());
    escape();
    EXPECT_FALSE(windowOf<Ui::Windows::ExitDialog>().isWindowActive());
    EXPECT_TRUE(isOpen<Ui::Windows::OutOfTimeDialog>());
}

// The coin label never shows an amount that is not the reward, the double-coins button comes only
// beside the counted coins, and the ad doubles exactly that amount; its tap logs no missing ad.
TEST_F(LevelWindowsTest, DoubleCoinsIsOfferedBesideTheCountedCoinsAndDoublesThem) {
    useAds(engine::AdNetworkMode::Ready);
    startLevel(0);
    kickAt(0.f);
    for (int i = 0; i < 240 && bus.levelWin.empty(); ++i) {
        frame();
    }
    ASSERT_TRUE(isOpen<WinWindow>());
    const auto reward = RewardManager::getInstance().getLastReward();
    ASSERT_TRUE(reward);
    const int coins = reward->coins;
    ASSERT_GT(coins, 0);
    WinWindow& win = windowOf<WinWindow>();
    EXPECT_FALSE(shown("DoubleCoinsButton")) << "offered before the coins are shown";
    bool offered = false;
    for (int i = 0; i < 90; ++i) {
        const std::string text = win.coinsLabel->text();
        ASSERT_TRUE(text.empty() || text == std::to_string(coins)) << "the label shows " << text;
        if (shown("DoubleCoinsButton")) {
            offered = true;
            ASSERT_EQ(text, std::to_string(coins)) << "offered beside " << text;
        }
        frame();
    }
    ASSERT_TRUE(offered);
    const int coinsBefore = stats().coins.value();
    ASSERT_TRUE(tap("DoubleCoinsButton"));
    ASSERT_NO_FATAL_FAILURE(watchAd(true));
    // The doubled coins are counted in, in the window, before the farm.
    runFor(0.5f);
    EXPECT_FALSE(leftForTheFarm());
    ASSERT_TRUE(isOpen<WinWindow>());
    EXPECT_EQ(win.coinsLabel->text(), std::to_string(2 * coins));
    EXPECT_EQ(win.messageLabel->text(), WinWindow::COINS_DOUBLED_MESSAGE);
    EXPECT_FALSE(shown("DoubleCoinsButton")) << "offered a second time";
    EXPECT_TRUE(win.coinsRewardAnimator->particleEmitter->isPlaying());
    runFor(WinWindow::DOUBLED_COINS_SHOWN_SECONDS);
    EXPECT_TRUE(leftForTheFarm());
    EXPECT_EQ(stats().coins.value(), coinsBefore + 2 * coins);
    EXPECT_FALSE(log.contains("No rewarded ad is ready; the player is asked to try again soon."));
}

// A reward of no coins offers no ad to double it.
TEST_F(LevelWindowsTest, NoDoubleCoinsForARewardOfNoCoins) {
    useAds(engine::AdNetworkMode::Ready);
    startLevel(0);
    RewardManager::getInstance().createLastReward(1, 0, 0);
    GameSystem::Events::LevelEventBus::getInstance().triggerLevelWin();
    runFor(1.5f);
    ASSERT_TRUE(isOpen<WinWindow>());
    EXPECT_FALSE(shown("DoubleCoinsButton"));
    EXPECT_TRUE(reachable("ContinueButton"));
}

// Every ad button says whether an ad is ready: greyed with a note while none is (and a tap says to
// try again), its own label once the network fills again and the player's next try has loaded one.
TEST_F(LevelWindowsTest, AdButtonsShowWhetherAnAdIsReadyAndAdsComeBack) {
    useAds(engine::AdNetworkMode::NoFill);
    startLevel(0);
    GameSystem::Events::LevelEventBus::getInstance().triggerNeedsCleanup();
    runFor(0.3f);
    ASSERT_TRUE(isOpen<Ui::Windows::CleanupWindow>());
    engine::Button* watch = button("WatchAdButton");
    ASSERT_TRUE(watch) << "offered without an ad too, with its note";
    const engine::Text& label = *watch->sceneObject().find("Face/Label")->getComponent<engine::Text>();
    const auto* look = watch->getComponent<Ui::Windows::ButtonLook>();
    EXPECT_EQ(label.text(), Ui::Windows::AdButton::NO_AD_LINE);
    EXPECT_TRUE(look->dimmed);
    ASSERT_TRUE(tap("WatchAdButton"));
    EXPECT_EQ(label.text(), Ui::Windows::AdButton::TRY_AGAIN_LINE);
    EXPECT_FALSE(adCard());
    EXPECT_TRUE(log.contains("No rewarded ad is ready; the player is asked to try again soon."));
    runFor(Ui::Windows::AdButton::TRY_AGAIN_SECONDS + 0.1f);
    EXPECT_EQ(label.text(), Ui::Windows::AdButton::NO_AD_LINE);

    engine::AdNetworkConfig config = engine::RewardedAdNetwork::instance().config();
    config.mode = engine::AdNetworkMode::Ready;
    engine::RewardedAdNetwork::instance().configure(config);
    for (int i = 0; i < 60 * 20 && look->dimmed; ++i) {
        frame();
    }
    EXPECT_FALSE(look->dimmed);
    EXPECT_EQ(label.text(), "Clear the way");
    ASSERT_TRUE(tap("WatchAdButton"));
    ASSERT_NO_FATAL_FAILURE(watchAd(true));
    EXPECT_TRUE(log.contains("Cleaned range."));
}

} // namespace level_windows_tests

namespace level_windows_tests {

// Every labelled button of the level's windows keeps its label clear of the rim: a long label
// ("Keep playing") shrinks inside the padded face instead of running to the edge.
TEST_F(LevelWindowsTest, ButtonLabelsKeepClearOfTheButtonsRim) {
    startLevel(0);
    int checked = 0;
    for (engine::Button* b : engine::findObjectsOfType<engine::Button>(true)) {
        engine::SceneObject* labelObject = b->sceneObject().find("Face/Label");
        if (!labelObject) {
            continue;
        }
        SCOPED_TRACE(b->sceneObject().name());
        const engine::RectTransform* buttonRect = b->rectTransform();
        const engine::UiRect button = buttonRect->screenRect();
        const engine::UiRect label = labelObject->getComponent<engine::RectTransform>()->screenRect();
        // Screen pixels per canvas unit of the button.
        const float scale = button.width / buttonRect->rect().width;
        const float margin = 30.f * scale;
        EXPECT_LE(label.x + label.width, button.x + button.width - margin);
        EXPECT_GE(label.x, button.x + margin * 0.5f);
        ++checked;
    }
    EXPECT_GE(checked, 5);
}

} // namespace level_windows_tests
