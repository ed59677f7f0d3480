#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class VirtualCamera;

// On a rendering camera: every frame, puts the camera where the live virtual camera is. When the
// live camera changes, the move from where the camera stands to the new one takes
// defaultBlendTime seconds, eased in and out; the very first live camera is taken at once.
// Blends count game time unless ignoreTimeScale is set.
class CameraBrain : public Component {
public:
    float defaultBlendTime = 2.f;
    bool ignoreTimeScale = false;

    // The live camera the brain follows (or blends to), or null.
    VirtualCamera* activeCamera() const { return target_.get(); }
    bool isBlending() const { return blending_; }
    // 0 to 1 through the current blend (1 when none runs).
    float blendProgress() const;

    // The easing of every blend: slow start, slow end.
    static float ease(float t);

    // Runs the brain's frame step now (update() does this every frame).
    void step(float dt);

protected:
    void update() override;

private:
    void apply(glm::vec3 position, glm::quat rotation, float fov);

    Ref<VirtualCamera> target_;
    bool blending_ = false;
    float elapsed_ = 0.f;
    float duration_ = 0.f;
    glm::vec3 fromPosition_{0.f};
    glm::quat fromRotation_{1.f, 0.f, 0.f, 0.f};
    float fromFov_ = 60.f;
};

} // namespace engine
