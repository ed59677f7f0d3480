#pragma once

#include "engine/core/Component.h"

#include <glm/vec3.hpp>

#include <vector>

namespace engine {
class MeshRenderer;
}

namespace Effects {

// A short change of size that makes something felt: a pop-in from small with an overshoot (a
// new animal) or a bump up and back (a counter that just counted). It works on the object's
// meshes when the object's own scale must stay (an animal's scale sizes its collider), or on
// the transform (a UI element, whose scale grows it about its pivot). Game time, so it holds in
// a pause. Does nothing while the reduced-motion setting is on. Idle, it is disabled and costs
// nothing per frame.
class ScalePunch : public engine::Component {
public:
    enum class Target { Transform, Meshes };
    enum class Shape { PopIn, Bump };

    Target target = Target::Transform;
    Shape shape = Shape::Bump;
    float duration = 0.3f;
    // How far a bump grows (0.2: to 1.2 times), or where a pop-in starts (0.2: a fifth of the size).
    float amount = 0.2f;
    // The meshes grow about this point of the object's space (an animal's feet, so it pops out of
    // the grass rather than out of its middle).
    glm::vec3 pivot{0.f};
    // Real time, for a widget that must move in a paused window.
    bool unscaledTime = false;

    // Starts again from the beginning; a punch in progress is replaced.
    void play();
    bool isPlaying() const { return playing_; }
    // The size factor `t` of the way through (0 .. 1).
    static float factor(Shape shape, float amount, float t);

protected:
    void awake() override;
    void update() override;
    void onDisable() override;

private:
    void apply(float scale);
    void restore();

    struct MeshPose {
        engine::MeshRenderer* renderer;
        glm::vec3 offset;
        glm::vec3 scale;
    };
    std::vector<MeshPose> meshes_;
    glm::vec3 baseScale_{1.f};
    float elapsed_ = 0.f;
    bool playing_ = false;
};

} // namespace Effects
