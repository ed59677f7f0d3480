#include "engine/render/VirtualCamera.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<VirtualCamera*>& active() {
    static auto* cameras = new std::vector<VirtualCamera*>(); // never freed, see MeshRenderer
    return *cameras;
}
void forget(VirtualCamera* camera) {
    auto& cams = active();
    cams.erase(std::remove(cams.begin(), cams.end(), camera), cams.end());
}
std::uint64_t nextStamp() {
    static std::uint64_t stamp = 0;
    return ++stamp;
}
} // namespace

void VirtualCamera::prioritize() {
    prioritizedAt_ = nextStamp();
}

const std::vector<VirtualCamera*>& VirtualCamera::allActive() {
    return active();
}

VirtualCamera* VirtualCamera::live() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : active()) {
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->prioritizedAt_ > best->prioritizedAt_)) {
            best = c;
        }
    }
    return best;
}

VirtualCamera::~VirtualCamera() {
    forget(this);
}

void VirtualCamera::onEnable() {
    // A camera that comes on takes the lead among its equals, as a newly enabled one does.
    prioritizedAt_ = nextStamp();
    active().push_back(this);
}

void VirtualCamera::onDisable() {
    forget(this);
}

} // namespace engine
