/*
 * Drives the analytics sender from the game's event buses through to the lines of analytics.jsonl,
 * and checks the names, the order and the number of what is written. The tests on the fixture make
 * a FreshPusher and pass it to start(), which lets the dependency check answer and normally
 * accepts the terms; they then trigger buses and read the file back with sentEvents(). The game
 * state, the sink and the ad network are shared by the whole process, so the fixture resets them
 * around each test. The order of set-up matters: a game state created while the sender is starting
 * reports a first run, which then heads the expected list.
 */
#include "Scripts/Ads/AdPlayer.h"
#include "Scripts/Analytics/FirebaseEventsPusher.h"
#include "Scripts/GameSystem/Daily/DailyLevel.h"
#include "Scripts/GameSystem/Events/AdEventBus.h"
#include "Scripts/GameSystem/Events/FarmEventBus.h"
#include "Scripts/GameSystem/Events/LevelEventBus.h"
#include "Scripts/GameSystem/GameDataManager.h"

#include "tests/support/ScopedWorld.h"
#include "tests/support/TestDir.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Json.h"
#include "engine/services/AnalyticsSink.h"
#include "engine/services/RewardedAdNetwork.h"

#include "Scripts/Farm/FarmSection.h"
#include "Scripts/Farm/FarmSectionItem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using GameSystem::GameDataManager;
using GameSystem::Events::AdEventBus;
using GameSystem::Events::FarmEventBus;
using GameSystem::Events::LevelEventBus;

// A sender of its own, as the app's start makes one; its subscriptions end with it.
struct FreshPusher : Analytics::FirebaseEventsPusher {};

// Members are built before the constructor body and destroyed after the destructor body, so the
// folder and the world exist during both set-up and teardown.
class AnalyticsTest : public testing::Test {
protected:
    AnalyticsTest() {
        engine::paths::setDataDir((dir.path() / "data").string());
        // Dropped after the data folder is set, so that the next getInstance() builds its state
        // from this test's empty folder and not from an earlier test's.
        GameDataManager::discardInstance();
        engine::AnalyticsSink::instance().reset();
    }
    ~AnalyticsTest() override {
        Ads::AdPlayer::discardCurrent();
        engine::RewardedAdNetwork::instance().reset();
        engine::AnalyticsSink::instance().reset();
        GameDataManager::discardInstance();
        engine::paths::setDataDir("");
    }

    // The start-up of the app: the dependency check answers in a later frame. The player has
    // accepted the terms unless told otherwise.
    void start(FreshPusher& pusher, bool accepted = true) {
        pusher.initialize();
        // The answer to the dependency check needs the world to run; without these 0.2 s the
        // sender would not have started when the test raises its first event.
        world.runFor(0.2f);
        if (accepted) {
            // Acceptance releases what was held, so on a fresh state first_run is normally in the
            // file by the time this returns.
            GameDataManager::getInstance().termsOfUseAccepted().setValue(true);
        }
    }
    // The names in analytics.jsonl, checking that every line has what a reader needs.
    std::vector<std::string> sentEvents() {
        std::vector<std::string> names;
        // Opened anew on each call, so it sees the lines added since the last one. With no file
        // yet the loop never runs and the result is empty.
        std::ifstream in(engine::AnalyticsSink::filePath());
        for (std::string line; std::getline(in, line);) {
            const engine::Json event = engine::parseJson(line, "analytics.jsonl");
            EXPECT_TRUE(event.at("parameters").is_object());
            EXPECT_TRUE(event.at("timestamp").is_string());
            names.push_back(event.at("name").get<std::string>());
        }
        return names;
    }
    // Sets the number that the names of level events end with: after setLevel(3) a foul is sent as
    // level_foul_3.
    void setLevel(int level) { GameDataManager::getInstance().enableLevel(level); }

    testing_support::TestDir dir;
    testing_support::ScopedWorld world;
    engine::log::Capture log;
};

// Runs a table of triggers against one running sender. A case without an event name stands for a
// trigger that must add no line at all.
TEST_F(AnalyticsTest, EveryBusEventSendsItsNamedEvent) {
    FreshPusher pusher;
    start(pusher);
    ASSERT_TRUE(pusher.isStarted());
    setLevel(3);
    struct Case {
        std::function<void()> raise;
        std::string event;
    } cases[] = {
        {[] { FarmEventBus::getInstance().triggerFarmLoaded(); }, "farm_loaded"},
        {[] { FarmEventBus::getInstance().triggerFirstRun(); }, "first_run"},
        {[] { LevelEventBus::getInstance().triggerLevelStarted(); }, "level_started_3"},
        {[] { LevelEventBus::getInstance().triggerFoul(); }, "level_foul_3"},
        {[] { LevelEventBus::getInstance().triggerOutOfEggs(); }, "level_out_of_eggs_3"},
        {[] { LevelEventBus::getInstance().triggerTimeUp(); }, "level_out_of_time_3"},
        {[] { LevelEventBus::getInstance().triggerLevelGoalsComplete(); }, "level_completed_3"},
        {[] { LevelEventBus::getInstance().triggerTimeAdded(15.f); }, "level_more_time_3"},
        {[] { AdEventBus::getInstance().triggerAdWatched(); }, "ad_watched"},
        {[] { AdEventBus::getInstance().triggerAdWatchMilestoneCompleted(20); }, "ad_milestone_reached_20"},
        // Events of a level that the analytics do not report.
        {[] { LevelEventBus::getInstance().triggerLevelWin(); }, ""},
        {[] { LevelEventBus::getInstance().triggerNeedsCleanup(); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        log.clear();
        // The file grows from case to case and already holds first_run, so each case is judged by
        // the growth and not by the total.
        const std::size_t before = sentEvents().size();
        c.raise();
        const std::vector<std::string> sent = sentEvents();
        if (c.event.empty()) {
            EXPECT_EQ(sent.size(), before);
            continue;
        }
        // Stops here on a wrong count, since back() would otherwise read an earlier case's event
        // or an empty list.
        ASSERT_EQ(sent.size(), before + 1) << "written at once, one line an event";
        EXPECT_EQ(sent.back(), c.event);
        EXPECT_TRUE(log.contains("[Analytics info]: sent event " + c.event));
    }
}

// Rests on handlers running in the order they subscribed: the sender subscribed in start(), so it
// names the event with level 3 before Winner moves the game on to 4. The level started afterwards
// is then reported as 4.
TEST_F(AnalyticsTest, AWonLevelIsReportedUnderItsOwnNumber) {
    FreshPusher pusher;
    start(pusher);
    setLevel(3);
    // The level's own win processing subscribes later and moves on to the next level.
    struct Winner {
        void processWin() { GameDataManager::getInstance().enableNextLevel(); }
    } winner;
    LevelEventBus::getInstance().onLevelGoalsComplete.subscribe(&winner, &Winner::processWin);
    LevelEventBus::getInstance().triggerLevelGoalsComplete();
    // The bus outlives this test, while winner is a local that it would still point to.
    LevelEventBus::getInstance().onLevelGoalsComplete.unsubscribe(&winner, &Winner::processWin);
    LevelEventBus::getInstance().triggerLevelStarted();
    EXPECT_EQ(sentEvents(), (std::vector<std::string>{"first_run", "level_completed_3", "level_started_4"}));
}

// While a daily level is played its events carry its number in the daily set, apart from the
// numbered level the player is at; back on the numbered levels they are as before.
TEST_F(AnalyticsTest, ADailyLevelIsReportedAsDailyUnderItsNumberInTheSet) {
    // The numbered level stays at 3 throughout, so the 42 in the names can only come from the
    // daily set, and the 3 after end() shows that the numbered level was left alone.
    FreshPusher pusher;
    start(pusher);
    setLevel(3);
    GameSystem::Daily::DailyLevel& daily = GameSystem::Daily::DailyLevel::getInstance();
    GameSystem::Daily::DailyLevel::Levels set;
    set.add(42, GameSystem::Level::Level{});
    ASSERT_TRUE(daily.begin(set, engine::CalendarDate{2027, 3, 5}));
    LevelEventBus::getInstance().triggerLevelStarted();
    LevelEventBus::getInstance().triggerTimeUp();
    LevelEventBus::getInstance().triggerLevelGoalsComplete();
    daily.end();
    LevelEventBus::getInstance().triggerLevelStarted();
    const std::vector<std::string> sent = sentEvents();
    // Guards the step back of four from the end below. Only the last four are compared because
    // first_run comes before them.
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(sent.end() - 4, sent.end()),
              (std::vector<std::string>{"daily_level_started_42", "daily_level_out_of_time_42",
                                        "daily_level_completed_42", "level_started_3"}));
    // The daily level is a shared instance that the fixture's destructor does not reset, so the
    // test clears it itself.
    daily.discard();
}

// With no save file the game state counts as a first run. It is created during start(), before the
// farm event is raised, which puts first_run ahead of farm_loaded.
TEST_F(AnalyticsTest, AFreshInstallReportsItsFirstRunFirst) {
    ASSERT_FALSE(fs::exists(GameDataManager::saveFilePath()));
    FreshPusher pusher;
    start(pusher);
    FarmEventBus::getInstance().triggerFarmLoaded();
    EXPECT_EQ(sentEvents(), (std::vector<std::string>{"first_run", "farm_loaded"}));
}

TEST_F(AnalyticsTest, TheTenthAdIsWatchedThenAMilestone) {
    // This creates the game state before the sender exists, so its first run goes unreported and
    // the expected list holds only the two ad events. One more ad takes the count from 9 to 10,
    // the milestone.
    GameDataManager::getInstance().stats.adsWatched = 9;
    FreshPusher pusher;
    start(pusher);
    engine::AdNetworkConfig config;
    config.adSeconds = 1.f;
    config.answerDelay = 0.1f;
    engine::RewardedAdNetwork::instance().configure(config);
    Ads::AdPlayer::current().initialize();
    // Covers two answers of 0.1 s each, the initialisation and then the load; the 1.1 s further
    // down covers the ad's one second.
    world.runFor(0.3f);
    Ads::AdPlayer::current().showRewardedAd([] {});
    world.runFor(1.1f);
    EXPECT_EQ(sentEvents(), (std::vector<std::string>{"ad_watched", "ad_milestone_reached_10"}));
}

TEST_F(AnalyticsTest, MissingDependenciesLeaveOneErrorLineAndSendNothing) {
    // Set before start(), because the dependency check made there is what has to fail.
    engine::AnalyticsSink::instance().setMode(engine::AnalyticsMode::Missing);
    FreshPusher pusher;
    start(pusher);
    EXPECT_FALSE(pusher.isStarted());
    FarmEventBus::getInstance().triggerFarmLoaded();
    LevelEventBus::getInstance().triggerFoul();
    AdEventBus::getInstance().triggerAdWatched();
    pusher.initialize(); // no second try in the same run
    world.runFor(0.5f);
    EXPECT_EQ(log.errors(),
              std::vector<std::string>{"Could not resolve all Firebase dependencies: UnavailableMissing"});
    EXPECT_EQ(log.count("[Analytics info]"), 0u);
    // The one expected error line speaks of Firebase and does not contain this word, so it passes
    // the check too.
    for (const std::string& line : log.texts()) {
        EXPECT_EQ(line.find("Analytics"), std::string::npos) << line;
    }
    EXPECT_FALSE(fs::exists(engine::AnalyticsSink::filePath()));
}

// The sink fails on the event, and the sender has to catch that itself: the handler subscribed
// after it must still run, and the trigger must not throw.
TEST_F(AnalyticsTest, AnExceptionWhileLoggingIsLoggedAndTheGameGoesOn) {
    engine::AnalyticsSink::instance().setMode(engine::AnalyticsMode::Failing);
    FreshPusher pusher;
    start(pusher);
    setLevel(2);
    int laterSubscriber = 0;
    LevelEventBus::getInstance().onFoul.subscribe(engine::HandlerId::of(this, 1), [&] { ++laterSubscriber; });
    // Drops whatever start() logged in this mode, so that the foul's error is the only one
    // compared.
    log.clear();
    EXPECT_NO_THROW(LevelEventBus::getInstance().triggerFoul());
    // The handler holds a reference to a local, so it is removed by the same id before the test
    // ends.
    LevelEventBus::getInstance().onFoul.unsubscribe(engine::HandlerId::of(this, 1));
    EXPECT_EQ(laterSubscriber, 1);
    EXPECT_EQ(log.errors(), std::vector<std::string>{
                                "[Analytics Exception]: analytics: event level_foul_2 could not be queued"});
    EXPECT_EQ(log.count("[Analytics info]"), 0u);
}

TEST_F(AnalyticsTest, FarmItemsAndSectionsAreReportedByName) {
    FreshPusher pusher;
    start(pusher);
    // Inactive objects: the components are not woken, only their names are read.
    engine::SceneObject& sectionObject = engine::createObject("North");
    sectionObject.setActive(false);
    auto& section = sectionObject.addComponent<Farm::FarmSection>();
    section.sectionName = "North";
    engine::SceneObject& itemObject = engine::createObject("Barn", &sectionObject);
    auto& item = itemObject.addComponent<Farm::FarmSectionItem>();
    item.itemName = "Barn";
    // The sender's start makes the game state, which reports a first run: only what follows counts.
    const std::size_t before = sentEvents().size();
    FarmEventBus::getInstance().triggerItemActivated(item);
    FarmEventBus::getInstance().triggerSectionComplete(section);
    std::vector<std::string> sent = sentEvents();
    // Cuts off the events that were there before the two triggers, leaving just theirs to compare.
    sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(sent, (std::vector<std::string>{"farm_item_activated_Barn", "farm_section_completed_North"}));
}

// Nothing is written before the player accepts the terms: the events wait in memory and are
// written, in their order, when the player accepts; a player who never accepts sends nothing.
TEST_F(AnalyticsTest, NothingIsWrittenBeforeTheTermsAreAccepted) {
    // The pass without acceptance ends at the continue, and its sender goes away with its events
    // still held. The second pass repeats the steps and then accepts.
    for (const bool accepts : {false, true}) {
        SCOPED_TRACE(accepts ? "accepts" : "never accepts");
        GameDataManager::discardInstance();
        // Clearing the folder makes each pass a first run again; otherwise the second would lack
        // first_run and hold two events instead of three.
        fs::remove_all(dir.path() / "data");
        FreshPusher pusher;
        start(pusher, false);
        FarmEventBus::getInstance().triggerFarmLoaded();
        LevelEventBus::getInstance().triggerLevelStarted();
        EXPECT_FALSE(fs::exists(engine::AnalyticsSink::filePath()));
        EXPECT_EQ(log.count("[Analytics info]"), 0u);
        EXPECT_EQ(pusher.heldEventCount(), 3u);
        if (!accepts) {
            continue;
        }
        GameDataManager::getInstance().termsOfUseAccepted().setValue(true);
        // The level event ends in 0 because no level was set on this fresh state.
        EXPECT_EQ(sentEvents(), (std::vector<std::string>{"first_run", "farm_loaded", "level_started_0"}));
        EXPECT_EQ(pusher.heldEventCount(), 0u);
        FarmEventBus::getInstance().triggerFarmLoaded();
        // Three released events plus one more, which is written directly now that the terms are
        // accepted.
        EXPECT_EQ(sentEvents().size(), 4u);
    }
}

// What waits is bounded: a player who keeps playing without accepting holds only the first events.
TEST_F(AnalyticsTest, TheEventsHeldBeforeTheAcceptanceAreBounded) {
    // The first run takes one of the places, so of the 3 x MAX_HELD_EVENTS fouls only
    // MAX_HELD_EVENTS - 1 are kept. That first_run is still at the front shows that a full queue
    // turns away new events and does not drop old ones.
    FreshPusher pusher;
    start(pusher, false);
    for (std::size_t i = 0; i < 3 * FreshPusher::MAX_HELD_EVENTS; ++i) {
        LevelEventBus::getInstance().triggerFoul();
    }
    EXPECT_EQ(pusher.heldEventCount(), FreshPusher::MAX_HELD_EVENTS);
    GameDataManager::getInstance().termsOfUseAccepted().setValue(true);
    const std::vector<std::string> sent = sentEvents();
    ASSERT_EQ(sent.size(), FreshPusher::MAX_HELD_EVENTS);
    EXPECT_EQ(sent.front(), "first_run");
}

// Needs no fixture, as format() works on the template and its argument alone. It takes text or a
// number, and a template without a place for the argument, such as first_run, comes back
// unchanged.
TEST(AnalyticsEventIds, NamesAndNumbersFillTheTemplate) {
    using Ids = Analytics::FirebaseEventsPusher::EventIds;
    EXPECT_EQ(Ids::format(Ids::E_FARM_ITEM_ACTIVATED, "Barn"), "farm_item_activated_Barn");
    EXPECT_EQ(Ids::format(Ids::E_FARM_SECTION_COMPLETED, "North"), "farm_section_completed_North");
    EXPECT_EQ(Ids::format(Ids::E_LEVEL_COMPLETED, 3), "level_completed_3");
    EXPECT_EQ(Ids::format(Ids::E_AD_MILESTONE_REACHED, 120), "ad_milestone_reached_120");
    EXPECT_EQ(Ids::format(Ids::E_FIRST_RUN, 1), "first_run");
}

} // namespace
