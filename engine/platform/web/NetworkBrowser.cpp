#include "engine/platform/Network.h"

#include <emscripten.h>

namespace engine {

// The browser knows whether it is online; it tells nothing of the kind of link, which counts as the
// local area network (as a phone's browser on Wi-Fi or mobile data alike).
NetworkReachability Network::queryInterfaces() {
    // clang-format off (JavaScript)
    const int online = EM_ASM_INT({ return navigator.onLine ? 1 : 0; });
    // clang-format on
    return online ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

} // namespace engine
