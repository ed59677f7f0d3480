/*
 * Runs the four event buses through one table of cases, then through a few tests for what the
 * table can't show. A row pairs a trigger with the calls that subscribe and unsubscribe a
 * Listener, the log line expected and the record the Listener should hold afterwards, so events
 * with different signatures go through the same steps. The later tests cover a handler that
 * throws, handlers inherited from a base, and the identity of the bus instances. The buses are
 * shared by all these tests, so each test that subscribes must also unsubscribe, or its handler
 * would still be called later.
 */
#include "Scripts/GameSystem/Events/AdEventBus.h"
#include "Scripts/GameSystem/Events/FarmEventBus.h"
#include "Scripts/GameSystem/Events/LevelEventBus.h"
#include "Scripts/GameSystem/Events/ShopEventBus.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace GameSystem;
using namespace GameSystem::Events;

// Records each call as text together with its arguments, so a check on one string covers which
// handler ran, how often and with what values.
struct Listener {
    std::vector<std::string> calls;
    void merged(MergeObjectLevel prev, MergeObjectLevel next) {
        // Levels are written as their numbers: hatchling to chicken gives "merged 1->2".
        calls.push_back("merged " + std::to_string(int(prev)) + "->" + std::to_string(int(next)));
    }
    void counter(MergeObjectLevel level, Counter c) {
        calls.push_back("counter " + std::to_string(int(level)) + " " + std::to_string(c.actualCount) + "/" +
                        std::to_string(c.expectedCount));
    }
    void count(int n) { calls.push_back("count " + std::to_string(n)); }
    void foul() { calls.push_back("foul"); }
    void cleanup() { calls.push_back("cleanup"); }
    void topLevel() { calls.push_back("topLevel"); }
    void outOfEggs() { calls.push_back("outOfEggs"); }
    void goals() { calls.push_back("goals"); }
    void win() { calls.push_back("win"); }
    void timeUp() { calls.push_back("timeUp"); }
    void started() { calls.push_back("started"); }
    void farmLoaded() { calls.push_back("farmLoaded"); }
    void rewards() { calls.push_back("rewards"); }
    void firstRun() { calls.push_back("firstRun"); }
    void adWatched() { calls.push_back("adWatched"); }
    void shopClosed() { calls.push_back("shopClosed"); }
};

// The std::function members hide the event and method types, which lets events with different
// signatures share one vector.
struct TriggerCase {
    const char* name;
    // The listener is a parameter rather than a capture because the table is built before the
    // listener of a row exists.
    std::function<void(Listener&)> subscribe;
    std::function<void(Listener&)> unsubscribe;
    std::function<void()> trigger;
    const char* logLine; // nullptr: the event writes none
    // The one entry the listener must hold after a single trigger with it subscribed.
    const char* call;
};

// The bus, event and method types are deduced from the two member pointers, so a row needs no
// template arguments.
template <class Bus, class E, class M>
TriggerCase makeCase(const char* name, E Bus::*event, M method, std::function<void()> trigger,
                     const char* logLine, const char* call) {
    // The lambdas copy the member pointers, since they run long after these parameters are gone.
    // Each one passes the object and method afresh and keeps no token from subscribing, so
    // unsubscribing has to find the handler by that pair alone.
    return {name,
            [=](Listener& l) { (Bus::getInstance().*event).subscribe(&l, method); },
            [=](Listener& l) { (Bus::getInstance().*event).unsubscribe(&l, method); },
            std::move(trigger),
            logLine,
            call};
}

std::vector<TriggerCase> allTriggers() {
    // The trigger lambdas use these references after the function has returned; what they reach
    // are the bus objects, not locals.
    auto& level = LevelEventBus::getInstance();
    auto& farm = FarmEventBus::getInstance();
    auto& ad = AdEventBus::getInstance();
    auto& shop = ShopEventBus::getInstance();
    // The texts are compared whole, so small differences count: the first-run line has no colon
    // after its bracket, and the shop line has a prefix of its own.
    return {
        makeCase(
            "objectMerged", &LevelEventBus::onObjectMerged, &Listener::merged,
            [&] { level.triggerObjectMerged(MergeObjectLevel::hatchling, MergeObjectLevel::chicken); },
            "[Event triggered]: Object merged!", "merged 1->2"),
        makeCase(
            "foul", &LevelEventBus::onFoul, &Listener::foul, [&] { level.triggerFoul(); },
            "[Event triggered]: Foul!", "foul"),
        makeCase(
            "needsCleanup", &LevelEventBus::onNeedsCleanup, &Listener::cleanup,
            [&] { level.triggerNeedsCleanup(); }, "[Event triggered]: Needs cleanup!", "cleanup"),
        makeCase(
            "topLevelMerge", &LevelEventBus::onTopLevelMerge, &Listener::topLevel,
            [&] { level.triggerTopLevelMerge(); }, nullptr, "topLevel"),
        makeCase(
            "outOfEggs", &LevelEventBus::onOutOfEggs, &Listener::outOfEggs, [&] { level.triggerOutOfEggs(); },
            "[Event triggered]: Out of eggs!", "outOfEggs"),
        makeCase(
            "levelGoalsComplete", &LevelEventBus::onLevelGoalsComplete, &Listener::goals,
            [&] { level.triggerLevelGoalsComplete(); }, "[Event triggered]: Level goals complete!", "goals"),
        makeCase(
            "levelWin", &LevelEventBus::onLevelWin, &Listener::win, [&] { level.triggerLevelWin(); },
            "[Event triggered]: Level win!", "win"),
        makeCase(
            "counterUpdate", &LevelEventBus::onCounterUpdate, &Listener::counter,
            [&] {
                // The first value is the expected count and the second the actual one, which the
                // listener writes in the other order: "2/5".
                level.triggerCounterUpdate(MergeObjectLevel::cow, Counter{5, 2});
            },
            "[Event triggered]: Updated merge counter!", "counter 7 2/5"),
        makeCase(
            "timeUp", &LevelEventBus::onTimeUp, &Listener::timeUp, [&] { level.triggerTimeUp(); },
            "[Event triggered]: Time is up!", "timeUp"),
        makeCase(
            "levelStarted", &LevelEventBus::onLevelStarted, &Listener::started,
            [&] { level.triggerLevelStarted(); }, "[Event triggered]: Level is loaded!", "started"),
        makeCase(
            "eggsAcquired", &LevelEventBus::onEggsAcquired, &Listener::count,
            [&] { level.triggerEggsAcquired(130); }, "[Event triggered]: Eggs acquired!", "count 130"),
        makeCase(
            "farmLoaded", &FarmEventBus::onFarmLoaded, &Listener::farmLoaded,
            [&] { farm.triggerFarmLoaded(); }, "[Event triggered]: Farm loaded", "farmLoaded"),
        makeCase(
            "rewardsProcessed", &FarmEventBus::onRewardsProcessed, &Listener::rewards,
            [&] { farm.triggerRewardsProcessed(); }, "[Event triggered]: Rewards processed", "rewards"),
        makeCase(
            "firstRun", &FarmEventBus::onFirstRun, &Listener::firstRun, [&] { farm.triggerFirstRun(); },
            "[Event triggered] First run! No game state yet.", "firstRun"),
        makeCase(
            "adWatched", &AdEventBus::onAdWatched, &Listener::adWatched, [&] { ad.triggerAdWatched(); },
            nullptr, "adWatched"),
        makeCase(
            "adsMilestone", &AdEventBus::onAdsWatchMilestoneCompleted, &Listener::count,
            [&] { ad.triggerAdWatchMilestoneCompleted(5); }, nullptr, "count 5"),
        makeCase(
            "eggShopClosed", &ShopEventBus::onEggShopClosed, &Listener::shopClosed,
            [&] { shop.triggerEggShopClosed(); }, "[Shop Event] Egg shop closed", "shopClosed"),
    };
}

// Triggers each event three times: without a subscriber, with one, and after it has been removed.
TEST(EventBuses, EveryTriggerLogsItsLineThenCallsItsSubscribers) {
    for (const TriggerCase& c : allTriggers()) {
        SCOPED_TRACE(c.name);
        // A new listener and capture for each row keep the records of one event out of the checks
        // of the next.
        Listener listener;
        engine::log::Capture capture;

        c.trigger(); // no subscribers: only the line
        // Stays empty for a row without a log line, so the comparison then demands that nothing at
        // all was logged.
        std::vector<std::string> expectedLines;
        if (c.logLine) {
            expectedLines.push_back(c.logLine);
        }
        EXPECT_EQ(capture.texts(), expectedLines);
        EXPECT_TRUE(listener.calls.empty());

        // Without this the line of the first trigger would still be there, and the next comparison
        // would find two.
        capture.clear();
        c.subscribe(listener);
        c.trigger();
        EXPECT_EQ(capture.texts(), expectedLines);
        // Compares the whole list, so a handler called twice fails as surely as one not called.
        EXPECT_EQ(listener.calls, std::vector<std::string>{c.call});
        EXPECT_TRUE(capture.errors().empty());

        // The listener ends with this pass of the loop while the bus lives on, so its subscription
        // must be gone before then.
        c.unsubscribe(listener); // a separately built handler for the same object and method
        c.trigger();
        EXPECT_EQ(listener.calls.size(), 1u);
    }
}

// The first handler throws, which must end the trigger: the exception comes out of triggerFoul and
// the second handler is not reached.
TEST(EventBuses, TheLineIsWrittenBeforeSubscribersAndAFailureReachesTheCaller) {
    auto& bus = LevelEventBus::getInstance();
    engine::log::Capture capture;
    std::vector<std::string> seen;
    bool laterCalled = false;
    // Lambdas offer no object and method to be found by, so they are subscribed under explicit
    // ids. Both ids use the address of the same vector and differ by the number.
    const engine::HandlerId first = engine::HandlerId::of(&seen, 1), second = engine::HandlerId::of(&seen, 2);
    bus.onFoul.subscribe(first, [&] {
        // The copy is taken while the handler runs. Looking at the log after the trigger could not
        // tell whether the line came before or after the call.
        seen = capture.texts();
        throw std::runtime_error("handler failed");
    });
    bus.onFoul.subscribe(second, [&] { laterCalled = true; });
    EXPECT_THROW(bus.triggerFoul(), std::runtime_error);
    // EXPECT_THROW catches the exception and does not end the test when it fails, so both handlers
    // are removed either way.
    bus.onFoul.unsubscribe(first);
    bus.onFoul.unsubscribe(second);
    EXPECT_EQ(seen, std::vector<std::string>{"[Event triggered]: Foul!"});
    EXPECT_FALSE(laterCalled);
    EXPECT_TRUE(bus.onFoul.empty());
}

// A window-like base that declares the handler; the concrete class subscribes what it inherits.
struct BaseWindow {
    int opened = 0;
    void open() { ++opened; }
};
struct CleanupWindow : BaseWindow {};

// The member pointer &CleanupWindow::open has the type of a BaseWindow member, because open is
// declared there; the two spellings differ in the type of the object pointer.
TEST(EventBuses, AnInheritedHandlerSubscribesAndUnsubscribesThroughTheDerivedObject) {
    auto& bus = LevelEventBus::getInstance();
    CleanupWindow window;
    bus.onNeedsCleanup.subscribe(&window, &CleanupWindow::open);
    bus.onNeedsCleanup.subscribe(static_cast<BaseWindow*>(&window), &BaseWindow::open);
    bus.triggerNeedsCleanup();
    // Subscribing the same handler twice calls it twice; the second subscription is not dropped as
    // a duplicate.
    EXPECT_EQ(window.opened, 2);
    // Either spelling names the same handler.
    bus.onNeedsCleanup.unsubscribe(static_cast<BaseWindow*>(&window), &BaseWindow::open);
    // Only the end state is checked, so this test does not tell whether the first unsubscribe
    // removes one entry or both.
    bus.onNeedsCleanup.unsubscribe(&window, &CleanupWindow::open);
    EXPECT_TRUE(bus.onNeedsCleanup.empty());
}

TEST(EventBuses, AreOneInstancePerType) {
    EXPECT_EQ(&LevelEventBus::getInstance(), &LevelEventBus::Instance());
    EXPECT_EQ(&FarmEventBus::getInstance(), &FarmEventBus::Instance());
    // The two pointers have different types, so they are compared as plain addresses.
    EXPECT_NE(static_cast<void*>(&LevelEventBus::getInstance()),
              static_cast<void*>(&FarmEventBus::getInstance()));
}

} // namespace
