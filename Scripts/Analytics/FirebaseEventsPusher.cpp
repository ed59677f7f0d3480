/*
 * Turns what the farm, level and ad buses announce into named events and logs them with the
 * analytics SDK. The start-up hook leads to initialize(), which has the SDK check its
 * dependencies; only a good answer subscribes the handlers. A handler builds a finished name and
 * passes it to sendCustomEvent, which keeps it in held_ while the terms are not accepted and
 * otherwise logs it through logWithSdk, older held names first. Level handlers go through
 * sendLevelEvent, which adds the level's number.
 */
#include "Scripts/Analytics/FirebaseEventsPusher.h"

#include "Scripts/GameSystem/Daily/DailyLevel.h"
#include "Scripts/GameSystem/Events/AdEventBus.h"
#include "Scripts/GameSystem/Events/FarmEventBus.h"
#include "Scripts/GameSystem/Events/LevelEventBus.h"
#include "Scripts/GameSystem/GameDataManager.h"

#include "engine/app/AppStart.h"
#include "engine/core/Log.h"

#include <exception>

#include "Scripts/Farm/FarmSection.h"
#include "Scripts/Farm/FarmSectionItem.h"

namespace Analytics {
namespace {

engine::AnalyticsSink& sdk() {
    return engine::AnalyticsSink::instance();
}

} // namespace

// Replaces only the first {0}; an id without one comes back unchanged and the value is ignored. In
// level_started_{0} the mark is found at index 14, so the value 17 gives level_started_17.
std::string FirebaseEventsPusher::EventIds::format(std::string_view eventId, std::string_view value) {
    std::string name(eventId);
    const auto at = name.find("{0}");
    if (at != std::string::npos) {
        name.replace(at, 3, value);
    }
    return name;
}

std::string FirebaseEventsPusher::EventIds::format(std::string_view eventId, int value) {
    return format(eventId, std::to_string(value));
}

void FirebaseEventsPusher::onAppLoad() {
    getInstance().initialize();
}

void FirebaseEventsPusher::registerAppStartHook() {
    engine::AppStart::add(engine::AppStartPhase::BeforeSplash, "Analytics.FirebaseEventsPusher.onAppLoad",
                          &FirebaseEventsPusher::onAppLoad);
}

void FirebaseEventsPusher::initialize() {
    if (state_ != State::NotStarted) {
        return;
    }
    // Set before the call: if the answer came inside it, setting Checking afterwards would
    // overwrite Started or Failed. A failed check is final too, as only NotStarted passes the test
    // above.
    state_ = State::Checking;
    // The SDK answers on the main thread; the instance lives for the whole run.
    sdk().checkAndFixDependenciesAsync(
        [this](engine::DependencyStatus status) { onDependenciesChecked(status); });
}

void FirebaseEventsPusher::onDependenciesChecked(engine::DependencyStatus status) {
    // On failure no handler is subscribed, so nothing collects in held_ either, and app stays
    // empty.
    if (status != engine::DependencyStatus::Available) {
        state_ = State::Failed;
        engine::log::error("Could not resolve all Firebase dependencies: " +
                           std::string(engine::toString(status)));
        return;
    }
    state_ = State::Started;
    app = sdk().defaultInstance();
    sdk().setAnalyticsCollectionEnabled(true);
    initFarmEvents();
    initLevelEvents();
    initAdsEvents();
}

void FirebaseEventsPusher::initFarmEvents() {
    auto& bus = GameSystem::Events::FarmEventBus::getInstance();
    subscriptions_.push_back(bus.onFirstRun.connect(this, &FirebaseEventsPusher::processFirstRun));
    subscriptions_.push_back(bus.onFarmLoaded.connect(this, &FirebaseEventsPusher::processFarmLoaded));
    subscriptions_.push_back(bus.onItemActivated.connect(this, &FirebaseEventsPusher::processItemActivated));
    subscriptions_.push_back(
        bus.onSectionComplete.connect(this, &FirebaseEventsPusher::processSectionComplete));
}

void FirebaseEventsPusher::initLevelEvents() {
    // A fresh install's game state is made here, and its first-run event is reported by the
    // farm handlers subscribed just before.
    try {
        // This subscription sends the held events at the acceptance itself. If it fails,
        // sendCustomEvent still sends them with the next event, once the terms can be read as
        // accepted.
        subscriptions_.push_back(
            GameSystem::GameDataManager::getInstance().termsOfUseAccepted().onChange.connect(
                this, &FirebaseEventsPusher::processTermsAccepted));
    } catch (const std::exception& e) {
        // A damaged save file is the game's to report; the events are still worth sending.
        engine::log::error(std::string("Analytics could not read the game state: ") + e.what());
    }
    auto& bus = GameSystem::Events::LevelEventBus::getInstance();
    subscriptions_.push_back(bus.onLevelStarted.connect(this, &FirebaseEventsPusher::processLevelStarted));
    subscriptions_.push_back(
        bus.onLevelGoalsComplete.connect(this, &FirebaseEventsPusher::processLevelGoalsComplete));
    subscriptions_.push_back(bus.onFoul.connect(this, &FirebaseEventsPusher::processFoul));
    subscriptions_.push_back(bus.onTimeUp.connect(this, &FirebaseEventsPusher::processTimeUp));
    subscriptions_.push_back(bus.onTimeAdded.connect(this, &FirebaseEventsPusher::processTimeAdded));
    subscriptions_.push_back(bus.onOutOfEggs.connect(this, &FirebaseEventsPusher::processOutOfEggs));
}

void FirebaseEventsPusher::initAdsEvents() {
    auto& bus = GameSystem::Events::AdEventBus::getInstance();
    subscriptions_.push_back(bus.onAdWatched.connect(this, &FirebaseEventsPusher::processAdWatched));
    subscriptions_.push_back(
        bus.onAdsWatchMilestoneCompleted.connect(this, &FirebaseEventsPusher::processAdsWatchMilestone));
}

bool FirebaseEventsPusher::termsAccepted() {
    try {
        return GameSystem::GameDataManager::getInstance().termsOfUseAccepted().value();
    } catch (const std::exception&) {
        // No readable game state: no acceptance to rely on.
        return false;
    }
}

// An aspect announces even an unchanged value, so a repeated acceptance can come here; held_ is
// then empty and nothing is sent twice.
void FirebaseEventsPusher::processTermsAccepted(Aspects::Aspect<bool>&, bool, bool newValue) {
    if (!newValue || held_.empty()) {
        return;
    }
    std::vector<std::string> earlier;
    // Taken out before the loop, so held_ may change while the events are logged, and none is
    // logged again later, even one the SDK refused.
    earlier.swap(held_);
    for (const std::string& event : earlier) {
        logWithSdk(event);
    }
}

void FirebaseEventsPusher::sendCustomEvent(const std::string& eventStr) {
    if (!termsAccepted()) {
        // The oldest events are the ones kept: with 64 held, the 65th is dropped with a notice,
        // and the flag stays set so that later drops are silent.
        if (held_.size() < MAX_HELD_EVENTS) {
            held_.push_back(eventStr);
        } else if (!heldOverflowLogged_) {
            heldOverflowLogged_ = true;
            engine::log::info("[Analytics info]: the terms are not accepted yet; later events are dropped");
        }
        return;
    }
    // Names still waiting here are older than eventStr and must go before it to keep the order.
    if (!held_.empty()) {
        std::vector<std::string> earlier;
        earlier.swap(held_);
        for (const std::string& event : earlier) {
            logWithSdk(event);
        }
    }
    logWithSdk(eventStr);
}

// Exceptions end here; otherwise they would cut short the loops over held events and reach the
// callers. An event that failed is not tried again.
void FirebaseEventsPusher::logWithSdk(const std::string& eventStr) {
    try {
        sdk().logEvent(eventStr);
        engine::log::info("[Analytics info]: sent event " + eventStr);
    } catch (const std::exception& e) {
        engine::log::error(std::string("[Analytics Exception]: ") + e.what());
    } catch (...) {
        engine::log::error("[Analytics Exception]: unknown error");
    }
}

// The number is read now and written into the name, so an event held during level 3 still says 3
// if it goes out during level 5.
void FirebaseEventsPusher::sendLevelEvent(std::string_view eventId) {
    // A daily level is told apart from the numbered one the player is at, by its own number.
    const GameSystem::Daily::DailyLevel& daily = GameSystem::Daily::DailyLevel::getInstance();
    if (daily.isPlaying()) {
        sendCustomEvent(
            EventIds::format(std::string(EventIds::DAILY_PREFIX) + std::string(eventId), daily.playingId()));
        return;
    }
    sendCustomEvent(EventIds::format(eventId, GameSystem::GameDataManager::getInstance().getCurrentLevel()));
}

void FirebaseEventsPusher::processFirstRun() {
    sendCustomEvent(std::string(EventIds::E_FIRST_RUN));
}

void FirebaseEventsPusher::processFarmLoaded() {
    sendCustomEvent(std::string(EventIds::E_FARM_LOADED));
}

void FirebaseEventsPusher::processItemActivated(Farm::FarmSectionItem& sectionItem) {
    sendCustomEvent(EventIds::format(EventIds::E_FARM_ITEM_ACTIVATED, std::string(sectionItem.itemName)));
}

void FirebaseEventsPusher::processSectionComplete(Farm::FarmSection& section) {
    sendCustomEvent(EventIds::format(EventIds::E_FARM_SECTION_COMPLETED, std::string(section.sectionName)));
}

void FirebaseEventsPusher::processLevelStarted() {
    sendLevelEvent(EventIds::E_LEVEL_STARTED);
}

void FirebaseEventsPusher::processLevelGoalsComplete() {
    sendLevelEvent(EventIds::E_LEVEL_COMPLETED);
}

void FirebaseEventsPusher::processFoul() {
    sendLevelEvent(EventIds::E_LEVEL_FOUL);
}

void FirebaseEventsPusher::processTimeUp() {
    sendLevelEvent(EventIds::E_LEVEL_OUT_OF_TIME);
}

// The seconds are left out; the event tells only that time was added in this level.
void FirebaseEventsPusher::processTimeAdded(float) {
    sendLevelEvent(EventIds::E_LEVEL_MORE_TIME);
}

void FirebaseEventsPusher::processOutOfEggs() {
    sendLevelEvent(EventIds::E_LEVEL_OUT_OF_EGGS);
}

void FirebaseEventsPusher::processAdWatched() {
    sendCustomEvent(std::string(EventIds::E_AD_WATCHED));
}

// The count becomes part of the name, so each milestone is an event of its own: 10 gives
// ad_milestone_reached_10.
void FirebaseEventsPusher::processAdsWatchMilestone(int adsCount) {
    sendCustomEvent(EventIds::format(EventIds::E_AD_MILESTONE_REACHED, adsCount));
}

} // namespace Analytics
