/*
 * A press seen in update() picks the wording, and say() hands it to the label only when it
 * changes.
 */
#include "Scripts/Ui/ControlsHint.h"

#include "engine/platform/Input.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace Ui {

void ControlsHint::awake() {
    say(TOUCH_TEXT);
}

void ControlsHint::say(std::string_view text) {
    if (text != shown_) {
        // Keeps a view, not a copy, so the characters must outlive it, as the constants' do.
        shown_ = text;
        label->setText(std::string(text));
    }
}

void ControlsHint::update() {
    using engine::Input;
    // Touch wins when the same frame also reports a mouse press.
    if (Input::touchCount() > 0 && Input::getTouch(0).phase == engine::TouchPhase::Began) {
        say(TOUCH_TEXT);
    } else if (Input::getMouseButtonDown(Input::PRIMARY_BUTTON)) {
        say(MOUSE_TEXT);
    } else if (!Input::textInputWanted() &&
               (Input::getKeyDown("Left") || Input::getKeyDown("Right") || Input::getKeyDown("Space"))) {
        say(KEYS_TEXT);
    }
}

} // namespace Ui
