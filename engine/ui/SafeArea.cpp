/*
 * Turns the safe area from pixels into anchor fractions when enabled, then compares area and
 * screen size in each update and applies again only on a difference. The override is shared by all
 * instances.
 */
#include "engine/ui/SafeArea.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

std::optional<UiRect>& overrideArea() {
    static std::optional<UiRect> area;
    return area;
}

} // namespace

UiRect SafeArea::deviceSafeArea() {
    if (overrideArea()) {
        return *overrideArea();
    }
    const glm::vec2 screen = Canvas::screenSize();
    return UiRect{0.f, 0.f, screen.x, screen.y};
}

void SafeArea::setDeviceSafeArea(std::optional<UiRect> area) {
    overrideArea() = area;
}

void SafeArea::apply() {
    const UiRect area = deviceSafeArea();
    const glm::vec2 screen = Canvas::screenSize();
    RectTransform& rect = rectTransformOf(sceneObject());
    if (screen.x > 0.f && screen.y > 0.f) {
        // On a screen 2000 high, an area from 100 to 1900 gives anchors 0.05 and 0.95. Anchors are
        // fractions of the parent, so the fit holds only when the parent covers the screen;
        // offsets are left alone.
        rect.setAnchorMin(area.min() / screen);
        rect.setAnchorMax(area.max() / screen);
    }
    lastSafeArea_ = area;
    lastScreen_ = screen;
    applied_ = true;
}

void SafeArea::onEnable() {
    apply();
}

void SafeArea::update() {
    if (!applied_ || deviceSafeArea() != lastSafeArea_ || Canvas::screenSize() != lastScreen_) {
        apply();
    }
}

} // namespace engine
