#pragma once

#include "engine/core/Component.h"
#include "engine/render/Color.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace engine {
class MeshRenderer;
}

namespace Farm {

// A little life on a built farm item: an animal bobs or ambles, a tree sways, sails turn, water
// shimmers. It moves its own object about the pose the object had when it was first shown, so
// whoever placed the object keeps the last word on where it rests; switched off, the object is
// back at rest. Nothing is searched or allocated per frame. While the player asks for reduced
// motion (Ui::ReducedMotion) everything stays still.
class IdleMotion : public engine::Component {
public:
    enum class Kind {
        Bob,     // up and down by `amplitude` units
        Sway,    // a tilt of `amplitude` degrees about `axis`, back and forth
        Spin,    // a steady turn about `axis`, `amplitude` degrees a second
        Wander,  // a small figure of eight on the ground, `amplitude` units wide, with a hop
        Shimmer, // the object's own meshes lighten and darken by `amplitude` (a share of the colour)
    };

    Kind kind = Kind::Bob;
    float amplitude = 0.08f;
    // Cycles a second (Bob, Sway, Wander, Shimmer).
    float speed = 0.5f;
    // Where in its cycle the motion starts, in cycles: neighbours set apart do not move in step.
    float phase = 0.f;
    glm::vec3 axis{0.f, 0.f, 1.f};

    // The offset from rest at game time t, as update applies it (for tests and previews).
    void pose(float t, glm::vec3& offset, glm::quat& turn, float& brightness) const;
    // A jump on the spot, on top of the motion: `height` units up and down in `seconds` (a tapped
    // animal's answer). Still while the player asks for reduced motion.
    void hop(float height = 0.6f, float seconds = 0.45f);
    bool isHopping() const { return hopLeft_ > 0.f; }

protected:
    void onEnable() override;
    void update() override;
    void onDisable() override;

private:
    void captureRest();
    void applyPose(glm::vec3 offset, glm::quat turn, float brightness);

    bool resting_ = false; // rest pose captured and the object moved away from it since
    glm::vec3 restPosition_{0.f};
    glm::quat restRotation_{1.f, 0.f, 0.f, 0.f};
    std::vector<engine::MeshRenderer*> shimmering_; // this object's own meshes (Shimmer only)
    std::vector<engine::Color> restColors_;
    float hopHeight_ = 0.f;
    float hopSeconds_ = 0.f;
    float hopLeft_ = 0.f;
};

} // namespace Farm
