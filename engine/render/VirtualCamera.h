#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// A place to film from: its object's transform and a field of view. It draws nothing itself; the
// CameraBrain on a real camera moves that camera to the live virtual camera, blending when the
// live one changes. The live camera is the active one with the highest priority; among equal
// priorities, the one prioritized (or enabled) most recently.
class VirtualCamera : public Component {
public:
    int priority = 10;
    float fieldOfView = 60.f; // vertical, degrees

    // Among the cameras of its priority, this one becomes the live one.
    void prioritize();

    // The active and enabled virtual cameras, in the order they were enabled.
    static const std::vector<VirtualCamera*>& allActive();
    // The live camera, or null when no virtual camera is active.
    static VirtualCamera* live();

    ~VirtualCamera() override;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    std::uint64_t prioritizedAt_ = 0;
};

} // namespace engine
