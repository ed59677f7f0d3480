/*
 * Computes how many screen pixels a canvas unit takes and keeps the list of enabled root canvases.
 * Scale and size are worked out from the current screen at each call, so nothing has to be
 * invalidated on a resize. Canvases enter the list in onEnable() and leave it in onDisable(); the
 * sorting waits until rootCanvases() is called.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"

namespace engine {
namespace {

std::vector<Canvas*>& roots() {
    static std::vector<Canvas*> list;
    return list;
}

std::uint64_t nextEnableOrder = 1;

} // namespace

float Canvas::scaleFactorFor(glm::vec2 screen, glm::vec2 reference, float match) {
    if (screen.x <= 0.f || screen.y <= 0.f || reference.x <= 0.f || reference.y <= 0.f) {
        return 1.f;
    }
    const float m = std::clamp(match, 0.f, 1.f);
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    // Blends in log space, so halving one side and doubling the other cancel out at match 0.5.
    // With width ratio 0.5, height ratio 1 and match 0.5 the result is 2^-0.5, about 0.71.
    return std::exp2(logWidth + (logHeight - logWidth) * m);
}

float Canvas::expandScaleFor(glm::vec2 area, glm::vec2 reference) {
    if (area.x <= 0.f || area.y <= 0.f || reference.x <= 0.f || reference.y <= 0.f) {
        return 1.f;
    }
    // An area of 1080 x 960 for a reference of 1080 x 1920 gives min(1, 0.5) = 0.5.
    return std::min(area.x / reference.x, area.y / reference.y);
}

float Canvas::scaleFactor() const {
    if (scaleMode == CanvasScaleMode::Expand) {
        return expandScaleFor(SafeArea::deviceSafeArea().size(), referenceResolution);
    }
    return scaleFactorFor(screenSize(), referenceResolution, matchWidthOrHeight);
}

glm::vec2 Canvas::screenSize() {
    return glm::vec2(static_cast<float>(Input::screenWidth()), static_cast<float>(Input::screenHeight()));
}

glm::vec2 Canvas::size() const {
    return screenSize() / scaleFactor();
}

bool Canvas::isRootCanvas() const {
    SceneObject* p = sceneObject().parent();
    return !p || !p->getComponentInParent<Canvas>(true);
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (SceneObject* o = sceneObject().parent(); o; o = o->parent()) {
        if (Canvas* c = o->getComponent<Canvas>()) {
            // No early exit: each canvas found higher up replaces the last, so the outermost one
            // wins.
            root = c;
        }
    }
    return root;
}

void Canvas::awake() {
    rectTransformOf(sceneObject());
}

void Canvas::onEnable() {
    if (!isRootCanvas()) {
        return;
    }
    // A canvas that is enabled again gets a new, higher number and so moves above others of equal
    // sortOrder.
    enableOrder_ = nextEnableOrder++;
    roots().push_back(this);
}

void Canvas::onDisable() {
    std::erase(roots(), this);
}

// Sorts on each call because sortOrder is a public field that can change unnoticed. The result is
// the live list, so enabling or disabling a root canvas while iterating over it invalidates the
// iteration.
const std::vector<Canvas*>& Canvas::rootCanvases() {
    // Insertion sort: stable, in place, and the list is short and nearly always sorted already.
    std::vector<Canvas*>& list = roots();
    for (std::size_t i = 1; i < list.size(); ++i) {
        Canvas* c = list[i];
        std::size_t j = i;
        while (j > 0 &&
               (list[j - 1]->sortOrder > c->sortOrder ||
                (list[j - 1]->sortOrder == c->sortOrder && list[j - 1]->enableOrder_ > c->enableOrder_))) {
            list[j] = list[j - 1];
            --j;
        }
        list[j] = c;
    }
    return list;
}

} // namespace engine
