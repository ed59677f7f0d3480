#pragma once

#include "_Packages/Quillfen/DemoMode/Scripts/FingerDistanceDelta.h"
#include "_Packages/Quillfen/DemoMode/Scripts/Gesture.h"

namespace Quillfen::DemoMode::Scripts {

// Classifies this frame's touches into a gesture: one finger, two fingers, or a two-finger pinch
// that spreads or closes. One gesture object is updated in place and returned every frame.
class GestureDetector {
public:
    // Pixels the finger distance must change by, against its start, to make a pinch.
    float pinchThreshold = 10.f;

    const Gesture& getCurrentGesture();

private:
    FingerDistanceDelta getFingerDistanceDelta(const Gesture& gesture) const;

    Gesture currentGesture;
};

} // namespace Quillfen::DemoMode::Scripts
