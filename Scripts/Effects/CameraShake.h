#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/vec3.hpp>

namespace Effects {

// A short shake of the camera it sits on, for the weight of a big merge. It moves the camera by
// an offset that it takes back the next frame, so a camera that something else places (the
// fitter, on a new window shape) stays where that put it. Game time; off while the
// reduced-motion setting is on. Idle, it is disabled and costs nothing per frame.
class CameraShake : public engine::Component {
public:
    // The largest offset, in world units, of a shake of strength 1.
    float amplitude = 0.12f;
    float duration = 0.25f;

    // Shakes the scene's shaking camera, if there is one. Strengths add up to at most 1.
    static void shakeMain(float strength);
    void shake(float strength);
    bool isShaking() const { return strength_ > 0.f; }

protected:
    void awake() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void takeBack();

    static inline engine::Ref<CameraShake> main_;
    glm::vec3 applied_{0.f};
    float strength_ = 0.f;
    float elapsed_ = 0.f;
};

} // namespace Effects
