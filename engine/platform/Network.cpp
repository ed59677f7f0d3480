/*
 * Decides whether the game sees no network, a local one or a mobile-data one. A query first
 * settles on an override, from the value set in code or else from the environment variable, and
 * looks at the machine's interfaces only when that comes to Auto. The explicit value and the last
 * bad value logged share one static state, which clearOverride resets as a whole.
 */
#include "engine/platform/Network.h"

#include "engine/core/Log.h"

#include <cstdlib>

namespace engine {
namespace {

struct OverrideState {
    std::optional<NetworkOverride> explicitValue;
    std::string reportedBadValue;
};

OverrideState& state() {
    static OverrideState s;
    return s;
}

NetworkOverride effectiveOverride() {
    OverrideState& s = state();
    if (s.explicitValue) {
        return *s.explicitValue;
    }
    const std::string& variable = Network::environmentVariable();
    const char* env = variable.empty() ? nullptr : std::getenv(variable.c_str());
    if (!env || env[0] == '\0') {
        return NetworkOverride::Auto;
    }
    if (auto parsed = Network::parseOverride(env)) {
        return *parsed;
    }
    // Queries come through here again and again, so a bad value is logged only when it differs
    // from the last one logged. With "wifi" set, the first query logs and later ones stay quiet; a
    // change to "4g" logs again.
    if (s.reportedBadValue != env) {
        s.reportedBadValue = env;
        log::error(variable + "=" + env +
                   " is not one of auto, none, lan, carrier; asking the network interfaces");
    }
    return NetworkOverride::Auto;
}

bool isCarrierName(std::string_view name) {
    for (std::string_view prefix : {"wwan", "rmnet", "ccmni", "ppp"}) {
        if (name.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

} // namespace

NetworkReachability Network::classify(const std::vector<NetworkInterface>& interfaces) {
    bool carrier = false;
    for (const NetworkInterface& i : interfaces) {
        if (!i.up || !i.running || i.loopback || !i.hasIpAddress) {
            continue;
        }
        // A usable interface without a carrier name settles the answer at once; a carrier one is
        // only noted, since a later entry may outrank it. With lo, rmnet0 and wlan0 all up,
        // running and addressed, lo is skipped, rmnet0 sets carrier and wlan0 returns the local
        // network.
        if (!isCarrierName(i.name)) {
            return NetworkReachability::ReachableViaLocalAreaNetwork;
        }
        carrier = true;
    }
    return carrier ? NetworkReachability::ReachableViaCarrierDataNetwork : NetworkReachability::NotReachable;
}

static std::string& variableName() {
    static std::string name;
    return name;
}

void Network::setEnvironmentVariable(std::string name) {
    variableName() = std::move(name);
}

const std::string& Network::environmentVariable() {
    return variableName();
}

NetworkReachability Network::internetReachability() {
    switch (effectiveOverride()) {
    case NetworkOverride::NotReachable:
        return NetworkReachability::NotReachable;
    case NetworkOverride::ViaLocalAreaNetwork:
        return NetworkReachability::ReachableViaLocalAreaNetwork;
    case NetworkOverride::ViaCarrier:
        return NetworkReachability::ReachableViaCarrierDataNetwork;
    case NetworkOverride::Auto:
        break;
    }
    return queryInterfaces();
}

void Network::setOverride(NetworkOverride value) {
    state().explicitValue = value;
}

void Network::clearOverride() {
    state() = OverrideState{};
}

// Matches whole words in lower case only: "LAN" or "lan " gives std::nullopt.
std::optional<NetworkOverride> Network::parseOverride(std::string_view text) {
    if (text == "auto") {
        return NetworkOverride::Auto;
    }
    if (text == "none") {
        return NetworkOverride::NotReachable;
    }
    if (text == "lan") {
        return NetworkOverride::ViaLocalAreaNetwork;
    }
    if (text == "carrier") {
        return NetworkOverride::ViaCarrier;
    }
    return std::nullopt;
}

} // namespace engine
