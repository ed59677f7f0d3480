/*
 * Builds the ad network's configuration and the analytics mode from built-in defaults, then the
 * store, then the optional overrides, each layer replacing the one before. The results go to
 * process-wide service instances, so operations asked for before apply() runs do not see them. A
 * stored value that cannot be read costs one error line and falls back to the default.
 */
#include "engine/services/ServiceSettings.h"

#include "engine/core/Log.h"
#include "engine/platform/Network.h"
#include "engine/platform/SettingsStore.h"

#include <cmath>
#include <string>

namespace engine {
namespace {

std::optional<float> storedSeconds(const SettingsStore& store) {
    const std::string key(ServiceSettings::AD_SECONDS_KEY);
    if (!store.hasKey(key)) {
        return std::nullopt;
    }
    // The file holds 5 as an integer and 2.5 as a number; both are seconds.
    constexpr float NONE = -1.f;
    // A stored -1 looks the same as an absent number here, which is harmless: it fails the range
    // check below either way.
    float seconds = store.getFloat(key, NONE);
    if (seconds == NONE) {
        const int whole = store.getInt(key, -1);
        seconds = static_cast<float>(whole);
    }
    if (!ServiceSettings::validAdSeconds(seconds)) {
        log::error("setting " + key + ": expected seconds from 0 to " +
                   std::to_string(static_cast<int>(ServiceSettings::MAX_AD_SECONDS)) +
                   "; the default is used");
        return std::nullopt;
    }
    return seconds;
}

} // namespace

bool ServiceSettings::validAdSeconds(float seconds) {
    return std::isfinite(seconds) && seconds >= 0.f && seconds <= MAX_AD_SECONDS;
}

void ServiceSettings::apply(const SettingsStore& store) const {
    // Starting from the current configuration keeps answerDelay and the reward fields. Mode and
    // adSeconds go back to their defaults, so a second apply() does not inherit values whose keys
    // have since gone.
    AdNetworkConfig config = RewardedAdNetwork::instance().config();
    config.mode = AdNetworkConfig{}.mode;
    config.adSeconds = AdNetworkConfig{}.adSeconds;
    const std::string adsKey(ADS_KEY);
    if (store.hasKey(adsKey)) {
        const std::string stored = store.getString(adsKey);
        if (auto mode = parseAdNetworkMode(stored)) {
            config.mode = *mode;
        } else {
            log::error("setting " + adsKey + ": \"" + stored +
                       "\" is not one of ready, no-fill, load-error, offline; ready is used");
        }
    }
    if (auto seconds = storedSeconds(store)) {
        config.adSeconds = *seconds;
    }
    if (ads) {
        config.mode = *ads;
    }
    if (adSeconds) {
        config.adSeconds = *adSeconds;
    }
    RewardedAdNetwork::instance().configure(config);
    // Tests the final mode, so a stored "offline" overridden by Ready leaves the network alone.
    if (config.mode == AdNetworkMode::Offline) {
        Network::setOverride(NetworkOverride::NotReachable);
    }

    AnalyticsMode analyticsMode = AnalyticsMode::Ok;
    const std::string analyticsKey(ANALYTICS_KEY);
    if (store.hasKey(analyticsKey)) {
        const std::string stored = store.getString(analyticsKey);
        if (auto mode = parseAnalyticsMode(stored)) {
            analyticsMode = *mode;
        } else {
            log::error("setting " + analyticsKey + ": \"" + stored +
                       "\" is not one of ok, missing, failing; ok is used");
        }
    }
    AnalyticsSink::instance().setMode(analytics.value_or(analyticsMode));
}

} // namespace engine
