#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <string>

namespace Quillfen::DemoMode::Scripts {

// The touch icon: fades in while touches last and out when they end, in game time.
class DemoTouchIcon : public engine::Component {
public:
    // Seconds of a full fade-out and of a full fade-in.
    float hidingTime = 0.6f;
    float showingTime = 0.1f;

    void setImageSprite(const std::string& sprite);
    engine::RectTransform& getRectTransform();
    void startFadeIn() { isFadingOut = false; }
    void startFadeOut() { isFadingOut = true; }

protected:
    void awake() override;
    void update() override;

private:
    engine::Ref<engine::Image> image;
    engine::Ref<engine::RectTransform> _rectTransform;
    bool isFadingOut = false;
    // Not clamped: the image shows it clamped to 0..1.
    float alpha = 1.f;
};

} // namespace Quillfen::DemoMode::Scripts
