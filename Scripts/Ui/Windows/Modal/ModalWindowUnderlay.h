#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/RectTransform.h"

#include <functional>

namespace Ui::Windows::Modal {

class AnimatedModalWindow;

// The dimming picture behind a screen's modal windows, on the object that is the parent (or a
// further ancestor) of all of them. It fades in when a window opens and fades out, and switches
// itself off with its windows, when the last one closes. Needs an image on its own object.
class ModalWindowUnderlay : public engine::Component {
public:
    // The fields below come with the scene's setup.
    float easeInTime = 0.5f;
    float easeOutTime = 0.2f;

    void show();
    // Fades out unless one of its windows is still open.
    void hide();

private:
    friend class AnimatedModalWindow;

    // Stretches the picture past the safe area to the screen's edges.
    void adjustForSafeArea();
    bool hasActiveWindows() const;
    void EaseIn();
    void EaseOut();
    engine::Routine executeActionAfterDelay(float delay, std::function<void()> action);

    engine::Ref<engine::RectTransform> rectTransform;
    // The deactivation that the last fade-out scheduled; a fade-in cancels it.
    engine::RoutineHandle pendingDeactivation_;
};

} // namespace Ui::Windows::Modal
