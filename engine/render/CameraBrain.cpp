/*
 * Moves the rendering camera to the live virtual camera once per frame. step() notices a change of
 * live camera, records the present pose and field of view as the start, and then mixes from there
 * to the target over the following frames. Without a live camera it leaves the rendering camera
 * where it stands.
 */
#include "engine/render/CameraBrain.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"

namespace engine {

float CameraBrain::ease(float t) {
    t = std::clamp(t, 0.f, 1.f);
    // The slope is 0 at both ends; a quarter of the way in gives 0.0625 * 2.5 = 0.156.
    return t * t * (3.f - 2.f * t);
}

float CameraBrain::blendProgress() const {
    if (!blending_ || duration_ <= 0.f) {
        return 1.f;
    }
    return std::clamp(elapsed_ / duration_, 0.f, 1.f);
}

void CameraBrain::update() {
    step(ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void CameraBrain::step(float dt) {
    VirtualCamera* live = VirtualCamera::live();
    if (!live) {
        blending_ = false;
        // Forgetting the target makes the next live camera count as the first, so it is taken at
        // once.
        target_ = nullptr;
        return;
    }
    Transform& self = transform();
    Camera* camera = getComponent<Camera>();
    if (live != target_.get()) {
        const bool first = !target_;
        target_ = Ref<VirtualCamera>(live);
        // From wherever the camera stands now, mid-blend included, so a change of mind is smooth.
        fromPosition_ = self.position();
        fromRotation_ = self.rotation();
        fromFov_ = camera ? camera->fieldOfView : live->fieldOfView;
        elapsed_ = 0.f;
        duration_ = first ? 0.f : defaultBlendTime;
        blending_ = duration_ > 0.f;
        if (!blending_) {
            apply(live->transform().position(), live->transform().rotation(), live->fieldOfView);
            return;
        }
        // The blend starts where the camera is, so this frame's time counts from here.
        dt = 0.f;
    }
    // Read anew each frame, so a blend follows a target that moves.
    const Transform& to = live->transform();
    if (!blending_) {
        apply(to.position(), to.rotation(), live->fieldOfView);
        return;
    }
    // A negative step must not run the blend backwards.
    elapsed_ += std::max(dt, 0.f);
    const float t = ease(elapsed_ / duration_);
    apply(glm::mix(fromPosition_, to.position(), t), glm::slerp(fromRotation_, to.rotation(), t),
          fromFov_ + (live->fieldOfView - fromFov_) * t);
    // Tested after apply(): ease() clamps an overshoot to 1, so the last blended frame already
    // stands exactly on the target.
    if (elapsed_ >= duration_) {
        blending_ = false;
    }
}

void CameraBrain::apply(glm::vec3 position, glm::quat rotation, float fov) {
    transform().setPositionAndRotation(position, rotation);
    if (Camera* camera = getComponent<Camera>()) {
        camera->fieldOfView = fov;
    }
}

} // namespace engine
