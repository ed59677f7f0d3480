/*
 * The record of the gesture under way, which GestureDetector updates in place and DemoTouch reads
 * at each active update.
 */
#pragma once

#include "_Packages/Quillfen/DemoMode/Scripts/GestureFingers.h"
#include "_Packages/Quillfen/DemoMode/Scripts/GesturePhase.h"
#include "_Packages/Quillfen/DemoMode/Scripts/GestureType.h"

namespace Quillfen::DemoMode::Scripts {

class Gesture {
public:
    GesturePhase phase = GesturePhase::start;
    GestureType type = GestureType::none;
    GestureFingers fingers;
};

} // namespace Quillfen::DemoMode::Scripts
