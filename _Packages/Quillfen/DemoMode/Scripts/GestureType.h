/*
 * Numbers the kinds of touch gesture; zero stands for no gesture.
 */
#pragma once

namespace Quillfen::DemoMode::Scripts {

enum class GestureType : int {
    none = 0,
    singleTouch = 1,
    doubleTouch = 2,
    pinchZoomIn = 3,
    pinchZoomOut = 4,
};

} // namespace Quillfen::DemoMode::Scripts
