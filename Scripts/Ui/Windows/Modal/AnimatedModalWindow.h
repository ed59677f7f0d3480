#pragma once

#include "Scripts/Ui/Windows/Simple/AnimatedWindow.h"

namespace Ui::Windows::Modal {

class ModalWindowUnderlay;

// A window that holds the game while it is open: showing it pauses the game and fades in the
// underlay above which it sits; hiding it resumes the game (on every hide, even while another
// window stays open) and fades the underlay out once no window under it is open. Every window of
// the game derives from it.
class AnimatedModalWindow : public Simple::AnimatedWindow {
public:
    bool isWindowActive() const { return m_isActive; }
    void setWindowActive(bool active) { m_isActive = active; }

    void show() override;
    void hide() override;

private:
    // The nearest underlay on this object or an ancestor, inactive ones included.
    ModalWindowUnderlay* underlay() const;

    bool m_isActive = false;
};

} // namespace Ui::Windows::Modal
