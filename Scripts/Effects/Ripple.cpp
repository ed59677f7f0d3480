/*
 * Spreads and fades a set of ring meshes whenever the object is enabled, computing each frame from
 * the scales and alphas saved in awake(), so nothing accumulates between frames or runs.
 */
#include "Scripts/Effects/Ripple.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>

namespace Effects {

void Ripple::awake() {
    for (engine::MeshRenderer* mesh : getComponents<engine::MeshRenderer>()) {
        rings_.push_back({engine::Ref<engine::MeshRenderer>(mesh), mesh->meshScale, mesh->color.a});
    }
}

void Ripple::onEnable() {
    elapsed_ = 0.f;
    apply();
}

void Ripple::update() {
    elapsed_ += engine::Time::deltaTime();
    apply();
}

void Ripple::apply() {
    for (std::size_t i = 0; i < rings_.size(); ++i) {
        engine::MeshRenderer* mesh = rings_[i].mesh.get();
        if (!mesh) {
            continue;
        }
        // Ring i starts i * stagger seconds late and stays at t = 0 until then; the floor under
        // duration prevents a division by zero.
        const float t =
            std::clamp((elapsed_ - stagger * static_cast<float>(i)) / std::max(duration, 1e-3f), 0.f, 1.f);
        // Fast at first, as a ring on a pond slows while it spreads.
        const float spread = 1.f - (1.f - t) * (1.f - t);
        // At t = 0.5 spread is 0.75, so a growTo of 3 gives 2.5 times the width.
        const float grow = 1.f + (growTo - 1.f) * spread;
        mesh->meshScale = {rings_[i].scale.x * grow, rings_[i].scale.y, rings_[i].scale.z * grow};
        mesh->color.a = rings_[i].alpha * (1.f - t);
        mesh->setEnabled(t < 1.f);
    }
}

} // namespace Effects
