/*
 * Adds a fading offset to the camera's position while a shake lasts. awake() registers the camera
 * for shakeMain() and disables it, shake() enables it, and each update() takes back the last
 * offset before it adds the next, until the duration is over and it disables itself.
 */
#include "Scripts/Effects/CameraShake.h"

#include "Scripts/Ui/ReducedMotion.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace Effects {

void CameraShake::awake() {
    main_ = engine::Ref<CameraShake>(this);
    setEnabled(false);
}

void CameraShake::onDestroy() {
    // Another camera may have registered since; its entry stays.
    if (main_.get() == this) {
        main_ = nullptr;
    }
}

void CameraShake::shakeMain(float strength) {
    if (CameraShake* camera = main_.get()) {
        camera->shake(strength);
    }
}

void CameraShake::shake(float strength) {
    if (!(strength > 0.f) || Ui::ReducedMotion::isOn()) {
        return;
    }
    // A shake still running adds its strength: 0.5 and then 0.8 stop at 1. A finished one counts
    // as 0.
    strength_ = std::min(1.f, (elapsed_ < duration ? strength_ : 0.f) + strength);
    elapsed_ = 0.f;
    setEnabled(true);
}

void CameraShake::takeBack() {
    transform().setPosition(transform().position() - applied_);
    applied_ = glm::vec3(0.f);
}

void CameraShake::update() {
    takeBack();
    elapsed_ += engine::Time::deltaTime();
    if (elapsed_ >= duration || !(strength_ > 0.f)) {
        strength_ = 0.f;
        setEnabled(false);
        return;
    }
    // Two sines at unrelated rates in the screen's plane (the camera looks down the world's Y),
    // dying away over the shake: a rattle, never a drift.
    const float fade = 1.f - elapsed_ / duration;
    const float t = elapsed_;
    // Halfway through, fade is 0.5, so strength 1 with the default amplitude reaches 0.12 * 0.25 =
    // 0.03.
    const float reach = amplitude * strength_ * fade * fade;
    applied_ = glm::vec3(reach * std::sin(t * 71.f), 0.f, reach * std::sin(t * 53.f + 1.3f));
    transform().setPosition(transform().position() + applied_);
}

void CameraShake::onDisable() {
    takeBack();
}

} // namespace Effects
