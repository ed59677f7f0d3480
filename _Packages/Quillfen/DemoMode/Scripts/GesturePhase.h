/*
 * Numbers the three stages of a gesture in the order start, going, finish.
 */
#pragma once

namespace Quillfen::DemoMode::Scripts {

enum class GesturePhase : int {
    start = 0,
    going = 1,
    finish = 2,
};

} // namespace Quillfen::DemoMode::Scripts
