/*
 * Works out where a UI element lies by recursing through its parents: rect() resolves sizes in
 * canvas units, toScreen() the pivot's pixel position and the accumulated scale, and screenRect()
 * joins the two. The recursion ends at a root canvas or at an element without a parent rectangle,
 * which is measured against the screen. Nothing is cached, so a changed anchor, size or scale
 * shows in the next query, and each query costs a walk up the hierarchy.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

// The canvas on this very object when it is a root canvas.
const Canvas* ownRootCanvas(const RectTransform& r) {
    const Canvas* c = r.getComponent<Canvas>();
    return c && c->isRootCanvas() ? c : nullptr;
}

} // namespace

// Moves the lower-left corner and leaves the upper-right one in place, so size and position must
// change together. With pivot 0.5, size 100 and position 0 the offset is -50; setting -30 gives d
// = 20, size 80 and position 10, and the upper edge stays at 50.
void RectTransform::setOffsetMin(glm::vec2 v) {
    const glm::vec2 d = v - offsetMin();
    sizeDelta_ -= d;
    anchoredPosition_ += d * (glm::vec2(1.f) - pivot_);
}

void RectTransform::setOffsetMax(glm::vec2 v) {
    const glm::vec2 d = v - offsetMax();
    sizeDelta_ += d;
    anchoredPosition_ += d * pivot_;
}

void RectTransform::stretch(glm::vec2 lo, glm::vec2 hi) {
    anchorMin_ = glm::vec2(0.f);
    anchorMax_ = glm::vec2(1.f);
    // Each setter keeps the other corner, so their order does not matter. The pivot stays as it
    // was.
    setOffsetMin(lo);
    setOffsetMax(hi);
}

RectTransform* RectTransform::parentRect() const {
    SceneObject* p = sceneObject().parent();
    return p ? p->getComponent<RectTransform>() : nullptr;
}

UiRect RectTransform::rect() const {
    glm::vec2 size;
    if (const Canvas* c = ownRootCanvas(*this)) {
        size = c->size();
    } else {
        const RectTransform* parent = parentRect();
        const glm::vec2 parentSize = parent ? parent->rect().size() : Canvas::screenSize();
        // With equal anchors the span is zero and sizeDelta is the whole size. Anchors 0 and 1 in
        // a parent 1000 wide with sizeDelta -40 give 960.
        size = parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
    }
    return UiRect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

UiToScreen RectTransform::toScreen() const {
    const glm::vec3 s3 = transform().localScale();
    const glm::vec2 ownScale(s3.x, s3.y);
    if (const Canvas* c = ownRootCanvas(*this)) {
        // A root canvas is placed by the screen alone; its anchors and anchoredPosition play no
        // part.
        return UiToScreen{pivot_ * Canvas::screenSize(), glm::vec2(c->scaleFactor()) * ownScale};
    }
    UiToScreen parentMap;
    UiRect parentRectangle{0.f, 0.f, 0.f, 0.f};
    if (const RectTransform* parent = parentRect()) {
        parentMap = parent->toScreen();
        parentRectangle = parent->rect();
    } else {
        const glm::vec2 screen = Canvas::screenSize();
        parentRectangle = UiRect{0.f, 0.f, screen.x, screen.y};
    }
    const glm::vec2 lo = parentRectangle.min() + parentRectangle.size() * anchorMin_;
    const glm::vec2 hi = parentRectangle.min() + parentRectangle.size() * anchorMax_;
    // In the parent's units, whose origin is the parent's pivot. A parent 400 wide with pivot 0.5
    // starts at -200, so anchors at 0 and anchoredPosition 30 put this pivot at -170.
    const glm::vec2 pivotInParent = lo + (hi - lo) * pivot_ + anchoredPosition_;
    return UiToScreen{parentMap.apply(pivotInParent), parentMap.scale * ownScale};
}

UiRect RectTransform::screenRect() const {
    const UiToScreen m = toScreen();
    const UiRect r = rect();
    const glm::vec2 a = m.apply(r.min());
    const glm::vec2 b = m.apply(r.max());
    // A negative scale swaps the mapped corners, so they are sorted again to keep width and height
    // positive.
    return UiRect::fromMinMax(glm::min(a, b), glm::max(a, b));
}

void RectTransform::setPivotScreenPosition(glm::vec2 screenPoint) {
    const UiToScreen m = toScreen();
    const glm::vec3 s3 = transform().localScale();
    // The parent's scale is this element's scale without its own.
    const glm::vec2 parentScale = m.scale / glm::vec2(s3.x, s3.y);
    // An own scale of 0 makes the division above give NaN or infinity, which would spoil
    // anchoredPosition for good; the element then stays where it is.
    if (parentScale.x == 0.f || parentScale.y == 0.f || !std::isfinite(parentScale.x) ||
        !std::isfinite(parentScale.y)) {
        return;
    }
    // anchoredPosition is in the parent's units, so the gap in pixels is divided by the parent's
    // scale: 30 pixels at scale 2 move it by 15.
    anchoredPosition_ += (screenPoint - m.offset) / parentScale;
}

bool RectTransform::screenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint,
                                                       glm::vec2& local) {
    const UiToScreen m = rect.toScreen();
    if (m.scale.x == 0.f || m.scale.y == 0.f) {
        return false;
    }
    local = (screenPoint - m.offset) / m.scale;
    return true;
}

bool RectTransform::rectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint) {
    return rect.screenRect().contains(screenPoint);
}

SceneObject& createUiObject(std::string name, SceneObject* parent) {
    SceneObject& object = createObject(std::move(name), parent);
    object.addComponent<RectTransform>();
    return object;
}

RectTransform& rectTransformOf(SceneObject& object) {
    if (RectTransform* r = object.getComponent<RectTransform>()) {
        return *r;
    }
    return object.addComponent<RectTransform>();
}

} // namespace engine
