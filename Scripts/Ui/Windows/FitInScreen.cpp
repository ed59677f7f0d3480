#include "Scripts/Ui/Windows/FitInScreen.h"

#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace Ui::Windows {

float FitInScreen::fittedMatch(glm::vec2 screen, glm::vec2 reference, float match, glm::vec2 minSize) {
    if (screen.x <= 0.f || screen.y <= 0.f || reference.x <= 0.f || reference.y <= 0.f || minSize.x <= 0.f ||
        minSize.y <= 0.f) {
        return match;
    }
    // Screen pixels per canvas unit at which the canvas holds minSize.
    const float largest = std::min(screen.x / minSize.x, screen.y / minSize.y);
    if (engine::Canvas::scaleFactorFor(screen, reference, match) <= largest) {
        return match;
    }
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    if (logHeight == logWidth) {
        return match;
    }
    // The scale is exp2(logWidth + (logHeight - logWidth) * match): solve it for `largest`.
    return std::clamp((std::log2(largest) - logWidth) / (logHeight - logWidth), 0.f, 1.f);
}

void FitInScreen::awake() {
    if (const engine::Canvas* canvas = getComponent<engine::Canvas>()) {
        designMatch_ = canvas->matchWidthOrHeight;
    }
    fit();
}

// Every frame, since the screen can change size (full screen, a resize) while a window is open.
void FitInScreen::update() {
    fit();
}

void FitInScreen::fit() {
    if (engine::Canvas* canvas = getComponent<engine::Canvas>()) {
        canvas->matchWidthOrHeight =
            fittedMatch(engine::Canvas::screenSize(), canvas->referenceResolution, designMatch_, minSize);
    }
}

} // namespace Ui::Windows
