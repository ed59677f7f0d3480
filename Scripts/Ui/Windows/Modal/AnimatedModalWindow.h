#pragma once

#include "Scripts/Ui/Windows/Simple/AnimatedWindow.h"

#include <cstddef>

namespace Ui::Windows::Modal {

class ModalWindowUnderlay;

// A window that holds the game while it is open. The open windows form one stack: showing a
// window puts it on top (drawn over its sibling windows) and pauses the game; hiding it takes it
// off, and the game resumes only when the last open window has closed. A window that ends a level
// (blocksOthers) lets no other window open over it. The underlay above which the windows sit fades
// in with the first and out after the last. Every window of the game derives from it.
class AnimatedModalWindow : public Simple::AnimatedWindow {
public:
    bool isWindowActive() const { return m_isActive; }

    void show() override;
    void hide() override;

    // Set with the scene's setup on a window whose only answer is to close (a notice with an OK, a
    // panel with a close button): the back key then closes it as that button does.
    bool closesOnBackKey = false;

    // What the back key (Escape) does while this window is the topmost: by default nothing (unless
    // closesOnBackKey), since a window's choice must not be skipped; windows with a way back (stay,
    // close) take it.
    virtual void onBackKey() {
        if (closesOnBackKey) {
            hide();
        }
    }
    // Once open, no other window may open over it (the win window: the level is over).
    virtual bool blocksOthers() const { return false; }

    // The open window shown last, or null when none is open.
    static AnimatedModalWindow* topmost();
    static std::size_t openCount();

private:
    // The nearest underlay on this object or an ancestor, inactive ones included.
    ModalWindowUnderlay* underlay() const;

    bool m_isActive = false;
};

} // namespace Ui::Windows::Modal
