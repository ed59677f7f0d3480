#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

// Maps a rectangle's own units to screen pixels: pixel = offset + scale * local.
struct UiToScreen {
    glm::vec2 offset{0.f};
    glm::vec2 scale{1.f};
    glm::vec2 apply(glm::vec2 local) const { return offset + scale * local; }
};

// The layout rectangle of a UI element, a component beside the object's Transform.
//
// Placement follows the editor's rules: the anchors are fractions of the parent's rectangle;
// the rectangle's size is the anchored span plus sizeDelta; the pivot (a fraction of the own
// rectangle) sits at the anchor reference point (the anchors' corners blended by the pivot) moved
// by anchoredPosition. Units are those of the canvas (reference pixels); the canvas scale turns
// them into screen pixels. The parent is the RectTransform of the object's parent; an element
// without one is laid out in the screen (a root canvas's rectangle is the screen in canvas
// units). The object's Transform adds only its local scale (x, y), about the pivot, so that
// animations can grow and shrink an element with its children; its position and rotation are
// not used by the UI.
class RectTransform : public Component {
public:
    glm::vec2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(glm::vec2 v) { anchorMin_ = v; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(glm::vec2 v) { anchorMax_ = v; }
    glm::vec2 pivot() const { return pivot_; }
    void setPivot(glm::vec2 v) { pivot_ = v; }
    glm::vec2 anchoredPosition() const { return anchoredPosition_; }
    void setAnchoredPosition(glm::vec2 v) { anchoredPosition_ = v; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(glm::vec2 v) { sizeDelta_ = v; }

    // The lower-left and upper-right corners relative to the lower-left and upper-right anchors.
    glm::vec2 offsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }
    void setOffsetMin(glm::vec2 v);
    glm::vec2 offsetMax() const { return anchoredPosition_ + sizeDelta_ * (glm::vec2(1.f) - pivot_); }
    void setOffsetMax(glm::vec2 v);

    // Anchors, pivot and offsets in one call: stretched over the parent with the given insets.
    void stretch(glm::vec2 offsetMin = glm::vec2(0.f), glm::vec2 offsetMax = glm::vec2(0.f));

    // The parent's RectTransform, or nullptr for an element laid out in the screen.
    RectTransform* parentRect() const;

    // The rectangle in its own units, relative to its pivot (the pivot is at 0, 0).
    UiRect rect() const;
    // Own units to screen pixels.
    UiToScreen toScreen() const;
    // The rectangle in screen pixels.
    UiRect screenRect() const;
    glm::vec2 pivotScreenPosition() const { return toScreen().offset; }
    // Moves anchoredPosition so that the pivot lands on this screen point.
    void setPivotScreenPosition(glm::vec2 screenPoint);

    // A screen point as a point of the rectangle's own units relative to its pivot. False (and
    // `local` untouched) when the element is scaled to nothing.
    static bool screenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint,
                                                   glm::vec2& local);
    static bool rectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint);

private:
    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 anchoredPosition_{0.f};
    glm::vec2 sizeDelta_{100.f};
};

// A new scene object with a RectTransform, under `parent` (a canvas or another element).
SceneObject& createUiObject(std::string name, SceneObject* parent);

// The element's RectTransform, added when it has none.
RectTransform& rectTransformOf(SceneObject& object);

} // namespace engine
