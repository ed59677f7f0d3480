#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace Ui::Windows {

// On a button that shows a rewarded ad: while no ad is ready the button is greyed and its label
// says so ("No ad right now"), and a tap then says to try again soon (and starts the ad player
// when nothing has started it). The window's own handler still gets the tap and, with no ad,
// does nothing. Needs a button (and a ButtonLook for the grey) on its object.
class AdButton : public engine::Component {
public:
    // On two short lines in a small button, on one in a wide one.
    static constexpr const char* NO_AD_NOTE = "No ad\nright now";
    static constexpr const char* TRY_AGAIN_NOTE = "Try again\nsoon";
    static constexpr const char* NO_AD_LINE = "No ad right now";
    static constexpr const char* TRY_AGAIN_LINE = "Try again soon";
    // A label at least this wide (canvas units) takes the note on one line.
    static constexpr float ONE_LINE_WIDTH = 400.f;
    // How long the answer to a tap stays, in real seconds.
    static constexpr float TRY_AGAIN_SECONDS = 2.f;

    // The button's label; its text at creation is what a ready button shows. Found under
    // "Face/Label" when the scene gives none.
    engine::Ref<engine::Text> label;

protected:
    void awake() override;
    void onEnable() override;
    void update() override;

private:
    void processClick();
    void refresh();

    std::string readyText_;
    int readyFontSize_ = 0;
    // -1 before the first refresh.
    int shownReady_ = -1;
    bool shownTryAgain_ = false;
    double tappedAt_ = -1.0e9;
};

} // namespace Ui::Windows
