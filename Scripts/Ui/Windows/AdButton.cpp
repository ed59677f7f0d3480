/*
 * Keeps a button's label and grey look in step with whether a rewarded ad is ready. The label's
 * own text and size are kept on awake; from then on refresh() runs on enable, on every update and
 * after a tap, and rewrites the label when the state it shows has changed. A tap with no ad
 * records its time, and refresh() turns that into a short-lived answer.
 */
#include "Scripts/Ui/Windows/AdButton.h"

#include "Scripts/Ads/AdPlayer.h"
#include "Scripts/Ui/Windows/ButtonLook.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace Ui::Windows {

void AdButton::awake() {
    if (!label) {
        if (engine::SceneObject* found = sceneObject().find("Face/Label")) {
            label = engine::Ref<engine::Text>(found->getComponent<engine::Text>());
        }
    }
    // Taken here, before a refresh puts a note in the label; refresh() brings both back when an ad
    // is ready.
    if (const engine::Text* text = label.get()) {
        readyText_ = text->text();
        readyFontSize_ = text->fontSize;
    }
    if (engine::Button* button = getComponent<engine::Button>()) {
        listen(button->onClick, &AdButton::processClick);
    }
}

void AdButton::onEnable() {
    // A value of -1 matches neither state, so the refresh below cannot return early. Resetting the
    // tap time drops an answer left from before the button was hidden.
    shownReady_ = -1;
    tappedAt_ = -1.0e9;
    refresh();
}

void AdButton::update() {
    refresh();
}

void AdButton::processClick() {
    Ads::AdPlayer& ads = Ads::AdPlayer::current();
    // What the button showed when tapped: the window hears the tap first, and an ad it has just
    // started showing is no longer "ready".
    const bool readyAtTap = shownReady_ == -1 ? ads.isAdReady() : shownReady_ == 1;
    if (readyAtTap) {
        return;
    }
    tappedAt_ = engine::Time::realtimeAsDouble();
    engine::log::info("No rewarded ad is ready; the player is asked to try again soon.");
    // A player started offline has none started: this is the moment to try.
    if (!ads.isInitialized()) {
        ads.initialize();
    }
    refresh();
}

void AdButton::refresh() {
    const bool ready = Ads::AdPlayer::current().isAdReady();
    // A tap at 10.0 s keeps the answer until just before 12.0 s. The starting time of -1.0e9 lies
    // so far back that an untapped button does not show it.
    const bool tryAgain = !ready && engine::Time::realtimeAsDouble() - tappedAt_ < TRY_AGAIN_SECONDS;
    if (shownReady_ == (ready ? 1 : 0) && shownTryAgain_ == tryAgain) {
        return;
    }
    shownReady_ = ready ? 1 : 0;
    shownTryAgain_ = tryAgain;
    if (ButtonLook* look = getComponent<ButtonLook>()) {
        look->dimmed = !ready;
    }
    engine::Text* text = label.get();
    if (!text) {
        return;
    }
    if (ready) {
        text->fontSize = readyFontSize_;
        text->setText(readyText_);
    } else {
        const engine::RectTransform* rect = text->rectTransform();
        if (rect && rect->rect().width >= ONE_LINE_WIDTH) {
            // Worked out from the kept size, not the current one, so repeated notes do not shrink
            // the text further. In whole numbers 40 gives 30 here and 24 on two lines; 24 would
            // give 18 here and is held at 20.
            text->fontSize = std::max(readyFontSize_ * 3 / 4, 20);
            text->setText(tryAgain ? TRY_AGAIN_LINE : NO_AD_LINE);
        } else {
            // Two short lines in the room of the label.
            text->fontSize = std::max(readyFontSize_ * 6 / 10, 20);
            text->setText(tryAgain ? TRY_AGAIN_NOTE : NO_AD_NOTE);
        }
    }
}

} // namespace Ui::Windows
