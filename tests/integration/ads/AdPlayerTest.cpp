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

TEST_F(AdTest, AnAdClosedEarlyGivesNothingAndIsNotReplaced) {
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
    EXPECT_EQ(log.count("Loading the rewarded ad."), 1u);

    player().showRewardedAd([&] { ++completions; });
    EXPECT_EQ(card(), nullptr) << "the closed ad was not replaced";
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

TEST_F(AdTest, AFailedLoadIsNeverRetried) {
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
        initializeAndLoad();
        EXPECT_TRUE(player().isInitialized());
        EXPECT_EQ(log.errors(), std::vector<std::string>{c.errorLine});
        int completions = 0;
        for (int i = 0; i < 3; ++i) {
            player().showRewardedAd([&] { ++completions; });
            EXPECT_EQ(card(), nullptr);
            world.runFor(2.f);
        }
        EXPECT_EQ(completions, 0);
        EXPECT_EQ(log.count("Loading the rewarded ad."), 1u);
        EXPECT_EQ(adsWatched(), 0);
    }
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
