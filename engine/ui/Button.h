#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

class RectTransform;

// A tappable element. A tap is a pointer (a finger or the primary mouse button) that goes down
// and comes up over the same button; onClick is raised on the release, in the input phase of
// the frame (before the game's updates). Taps reach the topmost element under the pointer; the
// button that gets them is the one on that element or its nearest ancestor with one. A button
// without an image on its object is still hit over its own rectangle.
class Button : public Component {
public:
    Event<> onClick;

    // The keyboard's and the gamepad's focus starts on it when its window is first moved in (a
    // window's main answer).
    bool focusFirst = false;

    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable);
    // A pointer went down on it and has not come up yet (for the pressed look).
    bool isPressed() const { return pressCount_ > 0; }

    RectTransform* rectTransform() const;

protected:
    void onDisable() override { pressCount_ = 0; }

private:
    friend class UiEventSystem;
    bool interactable_ = true;
    int pressCount_ = 0;
};

} // namespace engine
