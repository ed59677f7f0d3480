#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class RectTransform;

// A vertically scrolled view of a taller content element (a long text, a list). The panel
// clips what it shows to its rectangle (it brings a RectMask); the content is a child laid
// out from the panel's top (anchors at the top, pivot y = 1) that the panel moves up by
// position() canvas units. The player scrolls by dragging over it (a finger or the mouse held
// down; a drag longer than a tap's slop takes the press away from any button under it) and with
// the mouse wheel over it.
class ScrollPanel : public Component {
public:
    Ref<RectTransform> content;
    // Canvas units per wheel notch.
    float wheelStep = 120.f;

    // Canvas units the content is moved up, 0 (its top at the panel's top) to maxPosition().
    float position() const;
    void setPosition(float position);
    // How far the content reaches below the panel: its height less the panel's, at least 0.
    float maxPosition() const;
    // Moves the content with a pointer that moved `screenDy` pixels (up is positive).
    void dragBy(float screenDy);
    // Scrolls for a wheel movement (notches; positive is away from the player, towards the top).
    void wheel(float notches);

protected:
    void awake() override;

private:
    float pixelsPerUnit() const;
};

} // namespace engine
