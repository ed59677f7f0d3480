#pragma once

#include "Scripts/Aspects/Aspect.h"
#include "Scripts/GameSystem/SingletonBase.h"

#include "engine/core/Event.h"
#include "engine/services/AnalyticsSink.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Farm {
class FarmSection;
class FarmSectionItem;
} // namespace Farm

namespace Analytics {

// The only part of the game that talks to the analytics SDK. It starts itself when the app loads
// and from then on reports the events of the buses; nothing else calls it. Nothing reaches the SDK
// before the player has accepted the terms of use: the events before that wait in memory (the
// first MAX_HELD_EVENTS of them) and go out, in order, with the first event after the acceptance;
// a player who never accepts sends nothing.
class FirebaseEventsPusher : public GameSystem::SingletonBase<FirebaseEventsPusher> {
public:
    // The event names; {0} is replaced by a name as it is or a number in decimal digits.
    struct EventIds {
        static constexpr std::string_view E_FIRST_RUN = "first_run";
        static constexpr std::string_view E_FARM_LOADED = "farm_loaded";
        static constexpr std::string_view E_FARM_ITEM_ACTIVATED = "farm_item_activated_{0}";
        static constexpr std::string_view E_FARM_SECTION_COMPLETED = "farm_section_completed_{0}";
        static constexpr std::string_view E_LEVEL_STARTED = "level_started_{0}";
        static constexpr std::string_view E_LEVEL_COMPLETED = "level_completed_{0}";
        static constexpr std::string_view E_LEVEL_FOUL = "level_foul_{0}";
        static constexpr std::string_view E_LEVEL_OUT_OF_EGGS = "level_out_of_eggs_{0}";
        static constexpr std::string_view E_LEVEL_OUT_OF_TIME = "level_out_of_time_{0}";
        static constexpr std::string_view E_LEVEL_MORE_TIME = "level_more_time_{0}";
        // Before a level event's name while a daily level is played ("daily_level_started_17"),
        // whose {0} is then the daily level's number in its set.
        static constexpr std::string_view DAILY_PREFIX = "daily_";
        static constexpr std::string_view E_AD_WATCHED = "ad_watched";
        static constexpr std::string_view E_AD_MILESTONE_REACHED = "ad_milestone_reached_{0}";

        static std::string format(std::string_view eventId, std::string_view value);
        static std::string format(std::string_view eventId, int value);
    };

    // The SDK's default app, kept once the SDK is usable.
    std::optional<engine::AnalyticsApp> app;

    // Runs when the app loads, before the splash screen and the first scene.
    static void onAppLoad();
    // Registers onAppLoad with the app's start-up (the content registration calls it once).
    static void registerAppStartHook();

    // Starts the SDK; once its dependencies are found, subscribes the handlers. Later calls do
    // nothing: each event is reported once.
    void initialize();
    void initFarmEvents();
    void initLevelEvents();
    void initAdsEvents();

    bool isStarted() const { return state_ == State::Started; }

    // Events held back until the terms are accepted; later ones are dropped.
    static constexpr std::size_t MAX_HELD_EVENTS = 64;
    std::size_t heldEventCount() const { return held_.size(); }

protected:
    FirebaseEventsPusher() = default;
    ~FirebaseEventsPusher() = default;

private:
    enum class State { NotStarted, Checking, Started, Failed };

    void onDependenciesChecked(engine::DependencyStatus status);
    void sendCustomEvent(const std::string& eventStr);
    // Logs one event with the SDK, now.
    void logWithSdk(const std::string& eventStr);
    static bool termsAccepted();
    // Sends what was held back, once the player accepts.
    void processTermsAccepted(Aspects::Aspect<bool>& aspect, bool oldValue, bool newValue);
    void sendLevelEvent(std::string_view eventId);

    void processFirstRun();
    void processFarmLoaded();
    void processItemActivated(Farm::FarmSectionItem& sectionItem);
    void processSectionComplete(Farm::FarmSection& section);
    void processLevelStarted();
    void processLevelGoalsComplete();
    void processFoul();
    void processTimeUp();
    void processTimeAdded(float seconds);
    void processOutOfEggs();
    void processAdWatched();
    void processAdsWatchMilestone(int adsCount);

    State state_ = State::NotStarted;
    // The one instance keeps them for the whole run; a test's own instance ends them with itself.
    std::vector<engine::Subscription> subscriptions_;
    std::vector<std::string> held_;
    bool heldOverflowLogged_ = false;
};

} // namespace Analytics
