#include "tests/integration/ads/AdFixture.h"

#include "Scripts/GameSystem/GameSceneManager.h"

#include "engine/services/MainThreadTasks.h"
#include "engine/services/ServiceSettings.h"

namespace ads_tests {
namespace {

using engine::AdNetworkMode;

TEST_F(AdTest, TheRewardComesWhenTheCountdownEndsEvenInAPause) {
    player().initialize();
    EXPECT_FALSE(player().isInitialized()) << "the SDK answers in a later frame";
    world.runFor(0.6f);
    EXPECT_TRUE(player().isInitialized());
    EXPECT_EQ(loadedAd(), nullptr) << "the load takes its time too";
    world.runFor(0.6f);
    ASSERT_NE(loadedAd(), nullptr);
    EXPECT_TRUE(
        log.contains("Rewarded ad loaded with response : Response ID: local-1, Adapter: LocalAdNetwork"));

    int watchedWhenRewarded = -1;
    int completions = 0;
    engine::Time::setTimeScale(0.f); // the window that asks for the ad has paused the game
    player().showRewardedAd([&] {
        ++completions;
        watchedWhenRewarded = adsWatched();
    });
    ASSERT_NE(card(), nullptr);
    world.runFor(1.9f);
    EXPECT_EQ(completions, 0);
    EXPECT_NE(card(), nullptr) << "the card counts real time";
    world.runFor(0.2f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(watchedWhenRewarded, 0) << "the caller's reward comes before the count";
    EXPECT_EQ(adsWatched(), 1);
    EXPECT_EQ(card(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"watched 1"}));

    // Saved: a restart still knows the ad.
    GameSystem::GameDataManager::discardInstance();
    EXPECT_EQ(adsWatched(), 1);

    const std::vector<std::string> lines = log.texts();
    const auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line); };
    const auto rewarded = at("Rewarded ad rewarded the user. Type: Reward, amount: 1.");
    ASSERT_NE(rewarded, lines.end());
    // The next ad is asked for right after the reward, before the save.
    EXPECT_EQ(std::count(lines.begin(), rewarded, "Loading the rewarded ad."), 1);
    EXPECT_NE(std::find(rewarded, lines.end(), "Loading the rewarded ad."), lines.end());
    world.runFor(0.6f);
    EXPECT_NE(loadedAd(), nullptr) << "a new ad is ready after an earned reward";
    engine::Time::setTimeScale(1.f);
}

// An ad closed before its end gives nothing, and the next ad is loaded at once, as after a reward.
TEST_F(AdTest, AnAdClosedEarlyGivesNothingAndTheNextAdLoads) {
    initializeAndLoad();
    int completions = 0;
    player().showRewardedAd([&] { ++completions; });
    ASSERT_NE(card(), nullptr);
    world.runFor(1.f);
    click(engine::AdCard::CLOSE_BUTTON_NAME);
    EXPECT_EQ(card(), nullptr);
    world.runFor(3.f);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(adsWatched(), 0);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(fs::exists(saveFile())) << "nothing is saved";
    EXPECT_EQ(log.count("Loading the rewarded ad."), 2u);
    EXPECT_TRUE(player().isAdReady());

    player().showRewardedAd([&] { ++completions; });
    ASSERT_NE(card(), nullptr) << "the closed ad was replaced";
    world.runFor(2.1f);
    EXPECT_EQ(completions, 1);
}

TEST_F(AdTest, AnAdWhoseSceneGoesAwayGivesNothing) {
    initializeAndLoad();
    int completions = 0;
    player().showRewardedAd([&] { ++completions; });
    ASSERT_NE(card(), nullptr);
    engine::destroy(card()->sceneObject()); // as a scene change takes every object with it
    world.runFor(3.f);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(adsWatched(), 0);
}

TEST_F(AdTest, TheTenthAdReachesTheMilestoneAcrossARestart) {
    GameSystem::GameDataManager::getInstance().stats.adsWatched = 8;
    GameSystem::GameDataManager::getInstance().saveState();
    restartApp();
    const auto watchOne = [&] {
        player().showRewardedAd([] {});
        world.runFor(2.1f);
        world.runFor(0.6f); // the next ad loads
    };
    initializeAndLoad();
    watchOne();
    EXPECT_EQ(events, (std::vector<std::string>{"watched 9"}));

    restartApp();
    initializeAndLoad();
    watchOne();
    watchOne();
    EXPECT_EQ(events, (std::vector<std::string>{"watched 9", "watched 10", "milestone 10", "watched 11"}));
}

// A failed load is tried again, each failure waiting twice as long as the one before (2, 4, 8 ...
// up to 60 s of real time); once the network fills again an ad is loaded and shown.
TEST_F(AdTest, AFailedLoadIsRetriedAfterAGrowingWait) {
    struct Case {
        AdNetworkMode mode;
        const char* errorLine;
    } cases[] = {
        {AdNetworkMode::NoFill, "Rewarded ad failed to load an ad with error : Code: 3, Message: No fill."},
        {AdNetworkMode::LoadError,
         "Rewarded ad failed to load an ad with error : Code: 0, Message: Internal error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::toString(c.mode)));
        restartApp(c.mode);
        log.clear();
        const float start = engine::Time::realtimeSinceStartup();
        const int watchedBefore = adsWatched();
        initializeAndLoad(); // asked at 0.5 s, failed at 1 s
        EXPECT_TRUE(player().isInitialized());
        EXPECT_FALSE(player().isAdReady());
        EXPECT_EQ(log.errors(), std::vector<std::string>{c.errorLine});
        int completions = 0;
        player().showRewardedAd([&] { ++completions; });
        EXPECT_EQ(card(), nullptr);
        // Tries at 1 + 2 = 3 s, 3.5 + 4 = 7.5 s, 8 + 8 = 16 s, 16.5 + 16 = 32.5 s.
        const auto loadsBy = [&](float seconds) {
            world.runFor(start + seconds - engine::Time::realtimeSinceStartup());
            return log.count("Loading the rewarded ad.");
        };
        EXPECT_EQ(loadsBy(2.9f), 1u);
        EXPECT_EQ(loadsBy(3.1f), 2u);
        EXPECT_EQ(loadsBy(7.4f), 2u);
        EXPECT_EQ(loadsBy(7.6f), 3u);
        EXPECT_EQ(loadsBy(15.9f), 3u);
        EXPECT_EQ(loadsBy(16.1f), 4u);
        EXPECT_EQ(completions, 0);
        EXPECT_EQ(adsWatched(), watchedBefore);

        // The network fills again: the next try (at 32.5 s) loads an ad, which can be watched.
        engine::AdNetworkConfig config = engine::RewardedAdNetwork::instance().config();
        config.mode = AdNetworkMode::Ready;
        engine::RewardedAdNetwork::instance().configure(config);
        EXPECT_EQ(loadsBy(32.4f), 4u);
        EXPECT_FALSE(player().isAdReady());
        EXPECT_EQ(loadsBy(33.2f), 5u);
        ASSERT_TRUE(player().isAdReady());
        player().showRewardedAd([&] { ++completions; });
        world.runFor(2.1f);
        EXPECT_EQ(completions, 1);
    }
}

// The wait between tries stops growing at a minute.
TEST_F(AdTest, TheWaitBetweenTriesIsAtMostAMinute) {
    restartApp(AdNetworkMode::NoFill);
    initializeAndLoad();
    // Tries after 2, 4, 8, 16, 32, 60, 60 s (each answered 0.5 s later).
    world.runFor(2.f + 4.f + 8.f + 16.f + 32.f + 60.f + 3.5f, 0.1f);
    const std::size_t loads = log.count("Loading the rewarded ad.");
    EXPECT_EQ(loads, 7u);
    world.runFor(60.f, 0.1f);
    EXPECT_EQ(log.count("Loading the rewarded ad."), loads + 1);
}

TEST_F(AdTest, InitialisationAsksUntilTheSdkHasAnswered) {
    int completions = 0;
    player().showRewardedAd([&] { ++completions; }); // before initialisation: nothing, ever
    auto& tasks = engine::MainThreadTasks::instance();
    player().initialize();
    player().initialize();
    EXPECT_EQ(tasks.pending(), 2u) << "both calls reach the SDK";
    world.runFor(1.1f);
    EXPECT_EQ(log.count("Loading the rewarded ad."), 1u) << "one ad is fetched";
    ASSERT_NE(loadedAd(), nullptr);
    player().initialize();
    EXPECT_EQ(tasks.pending(), 0u) << "once answered, further calls do nothing";
    world.runFor(3.f);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(card(), nullptr);
}

// The scene manager's first use initialises the player only when the network is reachable.
struct FreshSceneManager : GameSystem::GameSceneManager {};

TEST_F(AdTest, OfflineNeverInitialises) {
    engine::SettingsStore store(dir.path() / "settings.json");
    store.setString(engine::ServiceSettings::ADS_KEY, "offline");
    engine::ServiceSettings{}.apply(store);
    EXPECT_EQ(engine::Network::internetReachability(), engine::NetworkReachability::NotReachable);
    { FreshSceneManager manager; }
    world.runFor(3.f);
    EXPECT_FALSE(player().isInitialized());
    EXPECT_EQ(log.count("Loading the rewarded ad."), 0u);

    // The same start with a network: the scene manager does start the player.
    engine::Network::setOverride(engine::NetworkOverride::ViaLocalAreaNetwork);
    engine::ServiceSettings settings;
    settings.ads = AdNetworkMode::Ready; // the command line wins over the stored value
    settings.apply(store);
    { FreshSceneManager manager; }
    world.runFor(1.1f);
    EXPECT_TRUE(player().isInitialized());
    EXPECT_NE(loadedAd(), nullptr);
}

} // namespace
} // namespace ads_tests
