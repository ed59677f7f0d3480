#pragma once

namespace Quillfen::DemoMode::Scripts {

// How the distance between two fingers compares with the distance they started at.
enum class FingerDistanceDelta : int {
    grown = 0,
    stall = 1,
    reduced = 2,
};

} // namespace Quillfen::DemoMode::Scripts
