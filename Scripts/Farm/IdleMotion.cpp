/*
 * Moves or tints a farm item as a pure function of game time, measured from a rest pose. Enabling
 * only marks the rest pose as stale; the first update captures it, and each update then writes
 * rest plus offset, so errors do not add up over time. Disabling writes the rest pose back. A hop
 * is a countdown added to the vertical offset.
 */
#include "Scripts/Farm/IdleMotion.h"

#include "Scripts/Ui/ReducedMotion.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

namespace Farm {

namespace {

constexpr float TAU = 6.2831853f;

} // namespace

void IdleMotion::pose(float t, glm::vec3& offset, glm::quat& turn, float& brightness) const {
    offset = glm::vec3(0.f);
    turn = glm::quat(1.f, 0.f, 0.f, 0.f);
    brightness = 1.f;
    // At speed 0.5 and phase 0.25, one second in gives 0.75 cycles, three quarters of the way
    // round.
    const float cycle = TAU * (speed * t + phase);
    switch (kind) {
    case Kind::Bob:
        // Shifted to run from 0 to amplitude, so the object never sinks below its rest height.
        offset.y = amplitude * 0.5f * (1.f + std::sin(cycle));
        break;
    case Kind::Sway:
        turn = glm::angleAxis(glm::radians(amplitude * std::sin(cycle)), glm::normalize(axis));
        break;
    case Kind::Spin:
        // Uses neither speed nor phase. At 90 degrees a second, t = 5 gives 450, wrapped to 90.
        // The axis must not be zero, as it is normalised.
        turn = glm::angleAxis(glm::radians(std::fmod(amplitude * t, 360.f)), glm::normalize(axis));
        break;
    case Kind::Wander: {
        // Along a figure of eight, turned a little towards where it goes, hopping twice a loop.
        offset.x = amplitude * std::sin(cycle);
        offset.z = amplitude * 0.4f * std::sin(2.f * cycle);
        offset.y = 0.04f * std::fabs(std::sin(2.f * cycle));
        turn = glm::angleAxis(glm::radians(-25.f * std::cos(cycle)), glm::vec3(0.f, 1.f, 0.f));
        break;
    }
    case Kind::Shimmer:
        // Two sines of different pace make the glitter irregular, yet it stays within amplitude of
        // 1.
        brightness = 1.f + amplitude * std::sin(cycle) * std::sin(0.37f * cycle + 1.f);
        break;
    }
}

void IdleMotion::hop(float height, float seconds) {
    hopHeight_ = height;
    // The floor keeps the division by hopSeconds_ in update away from zero.
    hopSeconds_ = std::max(seconds, 0.05f);
    hopLeft_ = hopSeconds_;
}

void IdleMotion::onEnable() {
    // The rest pose is taken at the first frame shown, after whoever made the object has placed it.
    resting_ = false;
}

void IdleMotion::captureRest() {
    restPosition_ = transform().localPosition();
    restRotation_ = transform().localRotation();
    // Meshes and colours are gathered once and reused when the object is enabled again.
    if (kind == Kind::Shimmer && shimmering_.empty()) {
        shimmering_ = getComponents<engine::MeshRenderer>();
        restColors_.clear();
        for (const engine::MeshRenderer* look : shimmering_) {
            restColors_.push_back(look->color);
        }
    }
    resting_ = true;
}

void IdleMotion::update() {
    if (!resting_) {
        captureRest();
    }
    glm::vec3 offset;
    glm::quat turn;
    float brightness;
    if (Ui::ReducedMotion::isOn()) {
        offset = glm::vec3(0.f);
        turn = glm::quat(1.f, 0.f, 0.f, 0.f);
        brightness = 1.f;
    } else {
        pose(engine::Time::time(), offset, turn, brightness);
        if (hopLeft_ > 0.f) {
            // Runs from 0 to 1 over the hop: with 0.225 of 0.45 seconds left it is 0.5, the top of
            // the arc.
            const float u = 1.f - hopLeft_ / hopSeconds_;
            offset.y += hopHeight_ * std::sin(3.14159265f * u);
        }
    }
    // Counts down under reduced motion too, so isHopping still ends and no old hop resumes later.
    hopLeft_ = std::max(0.f, hopLeft_ - engine::Time::deltaTime());
    applyPose(offset, turn, brightness);
}

void IdleMotion::applyPose(glm::vec3 offset, glm::quat turn, float brightness) {
    if (kind == Kind::Shimmer) {
        for (std::size_t i = 0; i < shimmering_.size(); ++i) {
            const engine::Color c = restColors_[i];
            shimmering_[i]->color =
                engine::Color(std::min(c.r * brightness, 1.f), std::min(c.g * brightness, 1.f),
                              std::min(c.b * brightness, 1.f), c.a);
        }
        return;
    }
    // The offset is turned by the rest rotation, so it follows the object's own resting axes
    // rather than its parent's.
    transform().setLocalPositionAndRotation(restPosition_ + restRotation_ * offset, restRotation_ * turn);
}

void IdleMotion::onDisable() {
    // Without a captured pose, applying rest would send the object to the default origin.
    if (resting_) {
        applyPose(glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f), 1.f);
        resting_ = false;
    }
}

} // namespace Farm
