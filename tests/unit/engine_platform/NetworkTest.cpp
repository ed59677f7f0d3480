/*
 * Checks how the kind of internet connection is decided. Network::classify turns a list of
 * interfaces into a reachability without touching the machine, so it is tested with made-up lists.
 * internetReachability() then picks its source in order: an override set from code, the
 * environment variable, and last the query of the real interfaces. Override and variable name are
 * static state, so the second test sets both before its first query.
 */
#include "engine/platform/Network.h"

#include "engine/core/Log.h"

#include "tests/support/TestDir.h"

#include <gtest/gtest.h>

using engine::Network;
using engine::NetworkInterface;
using engine::NetworkOverride;
using engine::NetworkReachability;

namespace {

TEST(Network, ClassifiesInterfaces) {
    const NetworkInterface lo{"lo", true, true, true, true};
    const NetworkInterface ethUp{"eth0", true, true, false, true};
    const NetworkInterface ethDown{"eth0", false, false, false, true};
    // This one and ethNoAddress each differ from ethUp in a single flag, and both sit in a list
    // that must be unreachable, so either flag alone is enough to rule an interface out.
    const NetworkInterface ethNotRunning{"eth0", true, false, false, true};
    const NetworkInterface ethNoAddress{"eth0", true, true, false, false};
    // The flags equal those of ethUp, so only the name can mark it as a carrier connection.
    const NetworkInterface wwan{"wwan0", true, true, false, true};
    struct Case {
        std::vector<NetworkInterface> interfaces;
        NetworkReachability expected;
    };
    const Case cases[] = {
        {{}, NetworkReachability::NotReachable},
        {{lo}, NetworkReachability::NotReachable},
        {{lo, ethDown, ethNotRunning, ethNoAddress}, NetworkReachability::NotReachable},
        {{lo, ethUp}, NetworkReachability::ReachableViaLocalAreaNetwork},
        {{lo, wwan}, NetworkReachability::ReachableViaCarrierDataNetwork},
        {{wwan, ethUp}, NetworkReachability::ReachableViaLocalAreaNetwork}, // the local network is preferred
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(Network::classify(cases[i].interfaces), cases[i].expected) << "case " << i;
    }
}

TEST(Network, OverrideFromCodeBeatsTheEnvironmentWhichBeatsTheQuery) {
    Network::setEnvironmentVariable("TEST_NETWORK");
    Network::clearOverride();
    // The real answer of this machine is the yardstick below, so the test holds with or without a
    // network.
    const NetworkReachability machine = Network::queryInterfaces();
    {
        testing_support::ScopedEnv env("TEST_NETWORK", nullptr);
        EXPECT_EQ(Network::internetReachability(), machine);
    }
    {
        testing_support::ScopedEnv env("TEST_NETWORK", "carrier");
        EXPECT_EQ(Network::internetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
        Network::setOverride(NetworkOverride::NotReachable);
        EXPECT_EQ(Network::internetReachability(), NetworkReachability::NotReachable);
        Network::setOverride(NetworkOverride::ViaLocalAreaNetwork);
        EXPECT_EQ(Network::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
        // Auto is an override too: it hides the variable's "carrier" and goes straight to the
        // query. Only clearOverride() lets the variable count again.
        Network::setOverride(NetworkOverride::Auto);
        EXPECT_EQ(Network::internetReachability(), machine);
        Network::clearOverride();
        EXPECT_EQ(Network::internetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
    }
    {
        // An unknown word does not count as an override. The query decides, and an error is
        // logged.
        testing_support::ScopedEnv env("TEST_NETWORK", "wifi");
        engine::log::Capture capture;
        EXPECT_EQ(Network::internetReachability(), machine);
        EXPECT_EQ(Network::internetReachability(), machine);
        EXPECT_EQ(capture.errors().size(), 1u); // reported once, not every frame
    }
    EXPECT_EQ(Network::parseOverride("none"), NetworkOverride::NotReachable);
    EXPECT_EQ(Network::parseOverride("lan"), NetworkOverride::ViaLocalAreaNetwork);
    EXPECT_EQ(Network::parseOverride("auto"), NetworkOverride::Auto);
    // Words are matched with their case, and an unknown one gives an empty optional instead of a
    // default.
    EXPECT_FALSE(Network::parseOverride("LAN").has_value());
}

} // namespace
