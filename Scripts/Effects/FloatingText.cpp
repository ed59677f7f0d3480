/*
 * Moves a text up the screen while fading it, then switches its object off. play() stores the
 * start point and resets the clock; update() derives position and alpha from the time passed,
 * using the colour saved by awake() as the base of each run.
 */
#include "Scripts/Effects/FloatingText.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"

#include <algorithm>

namespace Effects {

void FloatingText::awake() {
    color_ = text->color();
    sceneObject().setActive(false);
}

const std::string& FloatingText::words() const {
    return text->text();
}

void FloatingText::play(glm::vec2 screenPoint, const std::string& words) {
    from_ = screenPoint;
    elapsed_ = 0.f;
    playing_ = true;
    text->setText(words);
    // A finished run left the alpha at 0, so the saved colour is put back before the text shows.
    text->setColor(color_);
    sceneObject().setActive(true);
    if (auto* rect = getComponent<engine::RectTransform>()) {
        rect->setPivotScreenPosition(from_);
    }
}

void FloatingText::update() {
    if (!playing_) {
        return;
    }
    elapsed_ += engine::Time::unscaledDeltaTime();
    const float t = std::min(1.f, elapsed_ / duration);
    // Screen y grows upwards: it pops out quickly, then drifts and fades in its last half.
    const float eased = 1.f - (1.f - t) * (1.f - t);
    const float height = static_cast<float>(engine::Input::screenHeight());
    if (auto* rect = getComponent<engine::RectTransform>()) {
        rect->setPivotScreenPosition(from_ + glm::vec2(0.f, rise * height * eased));
    }
    glm::vec4 faded = color_;
    // Full alpha until t = 0.5, then down to zero: t = 0.75 gives 1 - 0.25 / 0.5 = 0.5.
    faded.a *= t < 0.5f ? 1.f : 1.f - (t - 0.5f) / 0.5f;
    text->setColor(faded);
    if (t >= 1.f) {
        playing_ = false;
        sceneObject().setActive(false);
    }
}

} // namespace Effects
