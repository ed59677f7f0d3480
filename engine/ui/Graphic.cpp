#include "engine/ui/Graphic.h"

#include <algorithm>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::setRenderAlpha(float alpha) {
    renderAlpha_ = alpha;
    fading_ = false;
}

void Graphic::crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    if (!(duration > 0.f)) {
        setRenderAlpha(alpha);
        return;
    }
    fadeFrom_ = renderAlpha_;
    fadeTo_ = alpha;
    fadeDuration_ = duration;
    fadeElapsed_ = 0.f;
    fadeUnscaled_ = ignoreTimeScale;
    fading_ = true;
}

void Graphic::update() {
    if (!fading_) {
        return;
    }
    fadeElapsed_ += fadeUnscaled_ ? Time::unscaledDeltaTime() : Time::deltaTime();
    const float t = std::min(fadeElapsed_ / fadeDuration_, 1.f);
    renderAlpha_ = fadeFrom_ + (fadeTo_ - fadeFrom_) * t;
    if (t >= 1.f) {
        renderAlpha_ = fadeTo_;
        fading_ = false;
    }
}

void Graphic::onDisable() {
    fading_ = false;
}

RectTransform* Graphic::rectTransform() const {
    return getComponent<RectTransform>();
}

void Text::setText(std::string text) {
    if (text != text_) {
        text_ = std::move(text);
        ++version_;
    }
}

} // namespace engine
