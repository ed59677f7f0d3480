/*
 * Folds the system's address list into one record for each interface name, then lets classify()
 * judge reachability from those records. getifaddrs lists an interface once per address, so its
 * flags are ORed together over its entries.
 */
#include "engine/platform/Network.h"

#include <ifaddrs.h>
#include <map>
#include <net/if.h>
#include <sys/socket.h>

namespace engine {

NetworkReachability Network::queryInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        // A failed query counts as being offline.
        return NetworkReachability::NotReachable;
    }
    std::map<std::string, NetworkInterface> byName;
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_name) {
            continue;
        }
        NetworkInterface& i = byName[a->ifa_name];
        i.name = a->ifa_name;
        i.up = i.up || (a->ifa_flags & IFF_UP);
        i.running = i.running || (a->ifa_flags & IFF_RUNNING);
        i.loopback = i.loopback || (a->ifa_flags & IFF_LOOPBACK);
        // ifa_addr is null for an interface without an address; its flags still count.
        const int family = a->ifa_addr ? a->ifa_addr->sa_family : AF_UNSPEC;
        i.hasIpAddress = i.hasIpAddress || family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(list);
    std::vector<NetworkInterface> interfaces;
    for (auto& [name, i] : byName) {
        interfaces.push_back(std::move(i));
    }
    return classify(interfaces);
}

} // namespace engine
