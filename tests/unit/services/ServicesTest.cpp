#include "tests/support/Fifo.h"
#include "tests/support/ScopedWorld.h"
#include "tests/support/TestDir.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Files.h"
#include "engine/platform/Json.h"
#include "engine/platform/Network.h"
#include "engine/platform/SettingsStore.h"
#include "engine/services/AdCard.h"
#include "engine/services/AnalyticsSink.h"
#include "engine/services/MainThreadTasks.h"
#include "engine/services/RewardedAdNetwork.h"
#include "engine/services/ServiceSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::AdNetworkMode;
using engine::AnalyticsMode;
using engine::AnalyticsSink;
using engine::RewardedAdNetwork;

// The members are constructed before the constructor body runs, so the directory, world and log
// capture already exist when the data directory is set and the singletons are reset.
struct ServicesTest : testing::Test {
    ServicesTest() {
        engine::paths::setDataDir((dir.path() / "data").string());
        RewardedAdNetwork::instance().reset();
        AnalyticsSink::instance().reset();
    }
    // This body runs before the members are destroyed, so the singletons are reset while the world
    // and the directory still exist.
    ~ServicesTest() override {
        RewardedAdNetwork::instance().reset();
        AnalyticsSink::instance().reset();
        engine::Network::clearOverride();
        engine::paths::setDataDir("");
    }
    // Reads the file afresh on each call, and a missing file gives an empty vector. getline also
    // returns a last piece that has no newline, so a partial line would be counted here as a line.
    std::vector<std::string> fileLines() {
        std::vector<std::string> lines;
        std::ifstream in(AnalyticsSink::filePath());
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    testing_support::TestDir dir;
    testing_support::ScopedWorld world;
    engine::log::Capture log;
};

TEST_F(ServicesTest, PostedTasksRunInRealTimeOnTheFrameLoop) {
    std::vector<std::string> ran;
    auto& tasks = engine::MainThreadTasks::instance();
    engine::Time::setTimeScale(0.f); // a paused game still gets its answers
    // Posted first but due last: the expected order below follows the due times, not the order of
    // posting.
    tasks.post(0.5, [&] { ran.push_back("late"); });
    tasks.post(0.0, [&] {
        ran.push_back("soon");
        throw std::runtime_error("a failing answer");
    });
    tasks.post(0.1, [&] { ran.push_back("then"); });
    EXPECT_TRUE(ran.empty()) << "never inside the call that posts";
    // One frame is enough for the task with no delay, but must be shorter than the 0.1 s that the
    // next one waits.
    world.run(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"soon"}));
    EXPECT_EQ(log.errors(), std::vector<std::string>{"a failing answer"}) << "logged; the others still run";
    world.runFor(0.5f);
    EXPECT_EQ(ran, (std::vector<std::string>{"soon", "then", "late"}));
    // The time scale is global and the fixture's destructor does not put it back, so the test
    // does.
    engine::Time::setTimeScale(1.f);
}

TEST_F(ServicesTest, TasksFromAnotherThreadRunOnTheMainThreadInTheNextFrameInTheirOrder) {
    auto& tasks = engine::MainThreadTasks::instance();
    tasks.acceptFromOtherThreads();
    const std::thread::id main = std::this_thread::get_id();
    std::vector<int> ran;
    bool onMain = true;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            // The index is captured by value because the loop has moved on, and the worker has
            // ended, by the time the task runs. The rest is captured by reference and outlives the
            // tasks, which run in the frame below.
            tasks.postFromAnyThread([&, i] {
                ran.push_back(i);
                onMain = onMain && std::this_thread::get_id() == main;
            });
        }
    });
    // Joining first means all 100 tasks are queued before the frame starts, so a single frame must
    // run them all. It also lets this thread read the vector without a lock.
    worker.join();
    EXPECT_TRUE(ran.empty()) << "only the frame loop runs them";
    world.run(1);
    std::vector<int> expected(100);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(ran, expected);
    EXPECT_TRUE(onMain);
}

TEST_F(ServicesTest, TheAdCardIsMarkedCountsDownAndRewardsAtTheEnd) {
    auto& network = RewardedAdNetwork::instance();
    engine::AdNetworkConfig config;
    // Three seconds of ad and no added answer delay keep the times below easy to follow; the load
    // is still answered only after a frame has run.
    config.adSeconds = 3.f;
    config.answerDelay = 0.f;
    network.configure(config);
    network.initialize({});
    world.run(1);
    std::shared_ptr<engine::RewardedAd> ad;
    network.load("unit", network.createRequest(),
                 [&](std::shared_ptr<engine::RewardedAd> loaded, auto error) {
                     EXPECT_FALSE(error);
                     ad = loaded;
                 });
    world.run(1);
    // An assertion that stops the test, because the pointer is dereferenced from here on.
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->adUnitId(), "unit");
    EXPECT_TRUE(network.canShowAd(*ad));

    std::vector<engine::AdReward> rewards;
    network.show(ad, [&](const engine::AdReward& reward) { rewards.push_back(reward); });
    engine::AdCard* card = network.showingCard();
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(network.canShowAd(*ad)) << "an ad plays once";
    auto* canvas = card->getComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->rootCanvases().back(), canvas) << "above every other canvas";
    std::vector<std::string> texts;
    for (engine::Text* text : card->getComponentsInChildren<engine::Text>()) {
        texts.push_back(text->text());
    }
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Ad"), texts.end());
    EXPECT_EQ(card->countdownLabel->text(), "Reward in 3 s");
    // After 1.1 s of a 3 s ad, 1.9 s remain and the label says 2: the countdown rounds up.
    world.runFor(1.1f);
    EXPECT_EQ(card->countdownLabel->text(), "Reward in 2 s");
    EXPECT_TRUE(rewards.empty());
    // This brings the total to 3.1 s, just past the end of the ad, so the reward must have come
    // exactly once.
    world.runFor(2.f);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].type, "Reward");
    EXPECT_EQ(rewards[0].amount, 1.0);
    // The network lets go of the card as soon as the ad ends, but the object itself is looked for
    // only after one more frame. The test finds it by name there rather than through the old card
    // pointer.
    EXPECT_EQ(network.showingCard(), nullptr);
    world.run(1);
    EXPECT_EQ(world.world().find(engine::AdCard::OBJECT_NAME), nullptr) << "the card is gone";
}

TEST_F(ServicesTest, EachModeAnswersALoadItsOwnWay) {
    struct Case {
        AdNetworkMode mode;
        bool filled;
        // Compared only when the load fails, so the 0 of the Ready row is a filler, while the 0 of
        // the LoadError row is really checked.
        int code;
    } cases[] = {
        {AdNetworkMode::Ready, true, 0},
        {AdNetworkMode::NoFill, false, 3},
        {AdNetworkMode::LoadError, false, 0},
        {AdNetworkMode::Offline, false, 2},
    };
    auto& network = RewardedAdNetwork::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::toString(c.mode)));
        // The network is one shared instance, so each case must drop the mode and state of the one
        // before.
        network.reset();
        engine::AdNetworkConfig config;
        config.mode = c.mode;
        network.configure(config);
        network.initialize({});
        world.runFor(0.5f);
        // Counts the calls, since the checks inside the callback would pass unnoticed if it never
        // ran.
        int answers = 0;
        network.load("unit", network.createRequest(),
                     [&](std::shared_ptr<engine::RewardedAd> ad, auto error) {
                         ++answers;
                         EXPECT_EQ(static_cast<bool>(ad), c.filled);
                         EXPECT_EQ(error.has_value(), !c.filled);
                         if (error) {
                             EXPECT_EQ(error->code, c.code);
                         }
                     });
        // No answer at 0.4 s and one by 0.6 s: the default answer delay has to lie between the
        // two.
        world.runFor(0.4f);
        EXPECT_EQ(answers, 0) << "a load takes its time";
        world.runFor(0.2f);
        EXPECT_EQ(answers, 1);
    }
}

TEST_F(ServicesTest, AnalyticsEventsAreAppendedAsJsonLinesAtOnce) {
    auto& sink = AnalyticsSink::instance();
    sink.logEvent("before_enabling");
    EXPECT_FALSE(fs::exists(AnalyticsSink::filePath())) << "not collected before collection is enabled";
    sink.setAnalyticsCollectionEnabled(true);
    sink.logEvent("first_run");
    // Exactly one line also shows that the event logged before enabling was dropped, not held back
    // and written later.
    EXPECT_EQ(fileLines().size(), 1u) << "on disk before logEvent returns";
    // The newline in the name must be escaped in the JSON; written raw, it would split this event
    // over two lines and break the count of two below.
    sink.logEvent("with \"quotes\"\n", engine::Json{{"level", 3}});
    const std::vector<std::string> lines = fileLines();
    ASSERT_EQ(lines.size(), 2u);
    const engine::Json first = engine::parseJson(lines[0]);
    EXPECT_EQ(first.at("name"), "first_run");
    EXPECT_EQ(first.at("parameters"), engine::Json::object());
    // The time itself varies from run to run, so only its length is compared with that of a sample
    // in the same format, 24 characters.
    EXPECT_EQ(first.at("timestamp").get<std::string>().size(),
              std::string("2026-01-01T00:00:00.000Z").size());
    const engine::Json second = engine::parseJson(lines[1]);
    EXPECT_EQ(second.at("name"), "with \"quotes\"\n");
    EXPECT_EQ(second.at("parameters").at("level"), 3);

    EXPECT_THROW(sink.logEvent(""), std::invalid_argument);
    sink.setMode(AnalyticsMode::Failing);
    EXPECT_THROW(sink.logEvent("level_foul_1"), std::runtime_error);
    // Neither the empty name nor the failing mode added anything to the file.
    EXPECT_EQ(fileLines().size(), 2u);
}

// The file holds whole lines only, so that every reader can take it line by line: an append cut
// short by a full disk (here the file size limit, which stops a write part-way as a full disk
// does) is undone, and a partial line left by an earlier run is cut off before the next event.
TEST_F(ServicesTest, AnalyticsNeverLeavesAPartialLine) {
    auto& sink = AnalyticsSink::instance();
    sink.setAnalyticsCollectionEnabled(true);
    sink.logEvent("first_run");
    const std::string path = AnalyticsSink::filePath();
    const std::string whole = testing_support::readAll(path);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the file size limit. Ignored, it
    // lets the write fail with an error that the sink can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again afterwards. Twenty bytes are fewer
    // than the timestamp alone takes, so the new line starts to fit but cannot be completed.
    small.rlim_cur = whole.size() + 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    try {
        sink.logEvent("farm_loaded");
    } catch (const engine::FileError& e) {
        message = e.what();
    }
    // The limit holds for the whole process, so it is lifted before the test writes files of its
    // own again.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_NE(message.find("cannot write " + path), std::string::npos) << message;
    EXPECT_EQ(testing_support::readAll(path), whole) << "the failed append was undone";

    // As a run killed mid-write, or one without the undo, would leave it.
    testing_support::writeAll(path, whole + R"({"name":"level_sta)");
    // Without the cut, this event would be glued to the unfinished text and the second line would
    // not parse.
    sink.logEvent("level_started_0");
    const std::vector<std::string> lines = fileLines();
    ASSERT_EQ(lines.size(), 2u) << testing_support::readAll(path);
    EXPECT_EQ(engine::parseJson(lines[0]).at("name"), "first_run");
    EXPECT_EQ(engine::parseJson(lines[1]).at("name"), "level_started_0");

    // A file without one whole line is all partial.
    testing_support::writeAll(path, "garbage");
    sink.logEvent("ad_watched");
    ASSERT_EQ(fileLines().size(), 1u);
    EXPECT_EQ(engine::parseJson(fileLines()[0]).at("name"), "ad_watched");
}

// The events are the player's alone (0600, also a file an older version made readable to all),
// and past the bound the file starts anew with the one before kept beside it, never more.
TEST_F(ServicesTest, TheAnalyticsFileIsPrivateAndRotatedAtItsBound) {
    auto& sink = AnalyticsSink::instance();
    sink.setAnalyticsCollectionEnabled(true);
    const std::string path = AnalyticsSink::filePath();
    const std::string rotated = path + AnalyticsSink::ROTATED_SUFFIX;
    // Masks the status down to the nine read, write and execute bits, so that special bits do not
    // disturb the comparison.
    const auto mode = [](const std::string& file) { return fs::status(file).permissions() & fs::perms::all; };
    sink.logEvent("first_run");
    EXPECT_EQ(mode(path), fs::perms(0600));
    fs::permissions(path, fs::perms(0644));
    sink.logEvent("farm_loaded");
    EXPECT_EQ(mode(path), fs::perms(0600));

    const std::string line =
        testing_support::readAll(path).substr(0, testing_support::readAll(path).find('\n') + 1);
    std::string full;
    // Fills the file with whole copies of the first_run line until one more would pass the bound.
    // The room left is smaller than that line, and the level_started events have a longer name, so
    // logging one must rotate.
    while (full.size() + line.size() <= AnalyticsSink::MAX_FILE_SIZE) {
        full += line;
    }
    // The second round finds a rotated file already there and must replace it.
    for (const char* event : {"level_started_1", "level_started_2"}) {
        SCOPED_TRACE(event);
        testing_support::writeAll(path, full);
        sink.logEvent(event);
        EXPECT_EQ(testing_support::readAll(rotated), full) << "the full file is kept whole beside";
        ASSERT_EQ(fileLines().size(), 1u);
        EXPECT_EQ(engine::parseJson(fileLines()[0]).at("name"), event);
        EXPECT_EQ(mode(path), fs::perms(0600));
    }
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
        ++files;
    }
    EXPECT_EQ(files, 2) << "one old file, not one a rotation";
}

TEST_F(ServicesTest, AFifoInPlaceOfTheAnalyticsFileIsRefusedWithoutWaiting) {
    auto& sink = AnalyticsSink::instance();
    sink.setAnalyticsCollectionEnabled(true);
    const std::string path = AnalyticsSink::filePath();
    testing_support::makeFifo(path);
    // Filled inside the lambda, which catches the exception itself; it stays empty if nothing is
    // thrown, and the comparison at the end then fails.
    std::string message;
    // Opening a FIFO for writing normally blocks until some reader opens it, which would hang the
    // game on a log call.
    EXPECT_TRUE(testing_support::returnsWithoutWaitingOn(path, [&] {
        try {
            sink.logEvent("first_run");
        } catch (const engine::FileError& e) {
            message = e.what();
        }
    })) << "logging an event waited for a reader";
    EXPECT_EQ(message, "cannot write " + path + ": not a regular file");
}

TEST_F(ServicesTest, TheDependencyCheckAnswersInALaterFrame) {
    auto& sink = AnalyticsSink::instance();
    std::vector<engine::DependencyStatus> answers;
    sink.checkAndFixDependenciesAsync([&](engine::DependencyStatus s) { answers.push_back(s); });
    // The mode changes while the first check is still waiting for its answer. That check must
    // still report Available, so the status is fixed when the check is asked for, not when it is
    // answered.
    sink.setMode(AnalyticsMode::Missing);
    sink.checkAndFixDependenciesAsync([&](engine::DependencyStatus s) { answers.push_back(s); });
    EXPECT_TRUE(answers.empty());
    world.runFor(0.2f);
    EXPECT_EQ(answers, (std::vector<engine::DependencyStatus>{engine::DependencyStatus::Available,
                                                              engine::DependencyStatus::UnavailableMissing}));
}

TEST_F(ServicesTest, StoredSettingsApplyAndTheCommandLineWins) {
    engine::SettingsStore store(dir.path() / "settings.json");
    store.setString(engine::ServiceSettings::ADS_KEY, "no-fill");
    store.setInt(engine::ServiceSettings::AD_SECONDS_KEY, 7);
    store.setString(engine::ServiceSettings::ANALYTICS_KEY, "failing");
    // No field is set here, as when no flag is given, so the stored values decide.
    engine::ServiceSettings{}.apply(store);
    EXPECT_EQ(RewardedAdNetwork::instance().config().mode, AdNetworkMode::NoFill);
    EXPECT_EQ(RewardedAdNetwork::instance().config().adSeconds, 7.f);
    EXPECT_EQ(AnalyticsSink::instance().mode(), AnalyticsMode::Failing);

    engine::ServiceSettings flags;
    flags.ads = AdNetworkMode::Ready;
    flags.adSeconds = 2.5f;
    flags.analytics = AnalyticsMode::Ok;
    // The store still holds the values from above, so each one must lose to its flag.
    flags.apply(store);
    EXPECT_EQ(RewardedAdNetwork::instance().config().mode, AdNetworkMode::Ready);
    EXPECT_EQ(RewardedAdNetwork::instance().config().adSeconds, 2.5f);
    EXPECT_EQ(AnalyticsSink::instance().mode(), AnalyticsMode::Ok);
    // Nothing has been logged so far, so the three errors counted at the end all come from the bad
    // values.
    EXPECT_TRUE(log.errors().empty());

    // Values that mean nothing: one line each, and the defaults.
    store.setString(engine::ServiceSettings::ADS_KEY, "sometimes");
    store.setFloat(engine::ServiceSettings::AD_SECONDS_KEY, -1.5f);
    store.setString(engine::ServiceSettings::ANALYTICS_KEY, "loud");
    engine::ServiceSettings{}.apply(store);
    EXPECT_EQ(RewardedAdNetwork::instance().config().mode, AdNetworkMode::Ready);
    // The last applied value was 2.5, so 5 shows that a bad value falls back to the default
    // instead of keeping the current setting.
    EXPECT_EQ(RewardedAdNetwork::instance().config().adSeconds, 5.f);
    EXPECT_EQ(AnalyticsSink::instance().mode(), AnalyticsMode::Ok);
    EXPECT_EQ(log.errors().size(), 3u);
}

TEST(ServiceModes, NamesGoBothWays) {
    for (AdNetworkMode mode :
         {AdNetworkMode::Ready, AdNetworkMode::NoFill, AdNetworkMode::LoadError, AdNetworkMode::Offline}) {
        EXPECT_EQ(engine::parseAdNetworkMode(engine::toString(mode)), mode);
    }
    for (AnalyticsMode mode : {AnalyticsMode::Ok, AnalyticsMode::Missing, AnalyticsMode::Failing}) {
        EXPECT_EQ(engine::parseAnalyticsMode(engine::toString(mode)), mode);
    }
    // The enumerator's own spelling is not an accepted name, and unknown text gives no value
    // rather than a default.
    EXPECT_FALSE(engine::parseAdNetworkMode("Ready"));
    EXPECT_FALSE(engine::parseAnalyticsMode(""));
}

} // namespace
