/*
 * Scales an object for a moment and then puts back the exact values it had. play() saves the rest
 * pose and enables the component, update() advances the clock and applies the factor, and
 * restore() ends the run. The playing_ flag ties them together: while it is set, the saved pose is
 * the true one and the object's current size is not.
 */
#include "Scripts/Effects/ScalePunch.h"

#include "Scripts/Ui/ReducedMotion.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Effects {

void ScalePunch::awake() {
    // Idle until played: no update is owed.
    if (!playing_) {
        setEnabled(false);
    }
}

float ScalePunch::factor(Shape shape, float amount, float t) {
    t = std::clamp(t, 0.f, 1.f);
    if (shape == Shape::Bump) {
        return 1.f + amount * std::sin(std::numbers::pi_v<float> * t) * (1.f - 0.5f * t);
    }
    // Out of `amount` of the size to full size with one overshoot (an ease-out-back).
    constexpr float c1 = 2.2f;
    constexpr float c3 = c1 + 1.f;
    const float u = t - 1.f;
    const float eased = 1.f + c3 * u * u * u + c1 * u * u;
    return amount + (1.f - amount) * eased;
}

void ScalePunch::play() {
    if (Ui::ReducedMotion::isOn()) {
        return;
    }
    // Without this, the size in mid-punch would be saved as the rest size.
    if (playing_) {
        restore();
    }
    if (target == Target::Meshes) {
        meshes_.clear();
        for (engine::MeshRenderer* renderer : sceneObject().getComponents<engine::MeshRenderer>()) {
            meshes_.push_back({renderer, renderer->meshOffset, renderer->meshScale});
        }
    } else {
        baseScale_ = transform().localScale();
    }
    elapsed_ = 0.f;
    playing_ = true;
    setEnabled(true);
    apply(factor(shape, amount, 0.f));
}

void ScalePunch::update() {
    if (!playing_) {
        setEnabled(false);
        return;
    }
    elapsed_ += unscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    // A duration of 0 ends here, before the division below.
    if (elapsed_ >= duration) {
        restore();
        // restore() has cleared playing_, so onDisable() finds nothing left to undo.
        setEnabled(false);
        return;
    }
    apply(factor(shape, amount, elapsed_ / duration));
}

void ScalePunch::onDisable() {
    if (playing_) {
        restore();
    }
}

void ScalePunch::apply(float scale) {
    if (target == Target::Meshes) {
        for (const MeshPose& pose : meshes_) {
            // The offset scales too, which keeps the pivot still: with pivot 0, a mesh at height 1
            // goes to 0.2 at scale 0.2.
            pose.renderer->meshOffset = pivot + (pose.offset - pivot) * scale;
            pose.renderer->meshScale = pose.scale * scale;
        }
    } else {
        transform().setLocalScale({baseScale_.x * scale, baseScale_.y * scale, baseScale_.z});
    }
}

void ScalePunch::restore() {
    // The saved values themselves: scaling back by 1 about the pivot would round off.
    if (target == Target::Meshes) {
        for (const MeshPose& pose : meshes_) {
            pose.renderer->meshOffset = pose.offset;
            pose.renderer->meshScale = pose.scale;
        }
    } else {
        transform().setLocalScale(baseScale_);
    }
    playing_ = false;
}

} // namespace Effects
