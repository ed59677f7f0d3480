#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// What tests and runs without a network want the game to see; Auto asks the machine.
enum class NetworkOverride { Auto, NotReachable, ViaLocalAreaNetwork, ViaCarrier };

// One interface as the query sees it (all its addresses folded together).
struct NetworkInterface {
    std::string name;
    bool up = false;
    bool running = false;
    bool loopback = false;
    bool hasIpAddress = false; // at least one IPv4 or IPv6 address
};

class Network {
public:
    // The environment variable whose value ("auto", "none", "lan" or "carrier") overrides the query
    // for a whole run; the app names it. Empty (the default): no variable is read.
    static void setEnvironmentVariable(std::string name);
    static const std::string& environmentVariable();

    // The override in force, else the machine's interfaces. An override set with setOverride wins
    // over the environment variable; an unknown value of the variable is logged once and ignored.
    static NetworkReachability internetReachability();

    // The machine's interfaces (getifaddrs), classified.
    static NetworkReachability queryInterfaces();
    // Reachable when an interface is up, running, not loopback and has an IPv4 or IPv6 address.
    // Through the carrier when every such interface is a mobile-data one (wwan*, rmnet*, ccmni*,
    // ppp*), otherwise through the local area network.
    static NetworkReachability classify(const std::vector<NetworkInterface>& interfaces);

    // Setting Auto explicitly also overrides the environment variable.
    static void setOverride(NetworkOverride value);
    // Forgets setOverride: the environment variable (or Auto) applies again, and a bad value of
    // it is reported again.
    static void clearOverride();
    static std::optional<NetworkOverride> parseOverride(std::string_view text);
};

} // namespace engine
