#pragma once

#include <optional>
#include <string_view>

#include "engine/services/AnalyticsSink.h"
#include "engine/services/RewardedAdNetwork.h"

namespace engine {

class SettingsStore;

// The behaviour switches of the local services. Each is a key of the settings store, so that a
// player can set it without a shell; a value given on the command line wins over the stored one
// for that run.
struct ServiceSettings {
    static constexpr std::string_view ADS_KEY = "ads";              // ready, no-fill, load-error, offline
    static constexpr std::string_view AD_SECONDS_KEY = "adSeconds"; // a number of seconds
    static constexpr std::string_view ANALYTICS_KEY = "analytics";  // ok, missing, failing
    static constexpr float MAX_AD_SECONDS = 600.f;

    std::optional<AdNetworkMode> ads;
    std::optional<float> adSeconds;
    std::optional<AnalyticsMode> analytics;

    // An ad length that can be played: finite, 0 to MAX_AD_SECONDS.
    static bool validAdSeconds(float seconds);

    // The store's values under these overrides, applied to the services: the ad network's mode and
    // ad length (with `offline` a network that the game sees as unreachable) and the analytics
    // sink's mode. A stored value
    // that means nothing is logged at error level and the default is used.
    void apply(const SettingsStore& store) const;
};

} // namespace engine
