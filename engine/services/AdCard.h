#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Text;
class Button;
class RectTransform;

// The full-screen card of the local ad network while an ad plays: a canvas above every other,
// a backdrop that takes every tap, a panel marked "Ad" with the countdown of the ad's length and
// a progress bar, and a close button (AdCloseButton). The network opens it (RewardedAdNetwork::
// show); it counts real time, so it goes on while the game is paused.
class AdCard : public Component {
public:
    static constexpr const char* OBJECT_NAME = "AdCard";
    static constexpr const char* CLOSE_BUTTON_NAME = "AdCloseButton";
    static constexpr int SORT_ORDER = 30000;

    // Builds the card's objects in the active scene and starts the countdown.
    static AdCard& open(float adSeconds);

    float remainingSeconds() const;
    // Closes the card without a reward, as the close button does.
    void close();

    Ref<Text> countdownLabel;
    Ref<RectTransform> progressFill;
    Ref<Button> closeButton;

protected:
    void update() override;
    void onDestroy() override;

private:
    void finish(bool rewarded);
    void refresh();

    float adSeconds_ = 5.f;
    double openedAt_ = 0.0;
    int shownSeconds_ = -1;
    bool finished_ = false;
};

} // namespace engine
