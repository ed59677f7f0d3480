/*
 * Reports the screen's shape to a callback on waking and whenever a per-frame check finds that it
 * changed.
 */
#include "engine/ui/ScreenShapeSwitch.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace engine {

bool ScreenShapeSwitch::isWide() const {
    const glm::vec2 screen = Canvas::screenSize();
    return screen.y > 0.f && screen.x >= wideAspect * screen.y;
}

void ScreenShapeSwitch::reapply() {
    // Stored before the callback runs, so update does not call it again for the same shape.
    applied_ = isWide();
    if (apply) {
        const bool wide = *applied_;
        World::guarded([this, wide] { apply(wide); });
    }
}

void ScreenShapeSwitch::awake() {
    reapply();
}

void ScreenShapeSwitch::update() {
    if (applied_ != isWide()) {
        reapply();
    }
}

} // namespace engine
