#include "Scripts/GameSystem/TrajectoryPath.h"

#include "Scripts/GameItems/LauncherController.h"
#include "Scripts/GameItems/MergeObject.h"
#include "Scripts/GameItems/Portal.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace GameSystem {

namespace {

// Further than any field is deep: a body without drag is shown to the first thing it meets.
constexpr float MAX_REACH = 60.f;

} // namespace

// Mirrors the direction about the normal's horizontal part: (0, 0, 1) on a normal of (0.71, 0,
// -0.71) leaves as (1, 0, 0). A normal that is vertical, zero or NaN has no usable horizontal
// part, so the direction is simply reversed.
glm::vec3 TrajectoryPath::reflectFlat(glm::vec3 direction, glm::vec3 normal) {
    glm::vec3 n(normal.x, 0.f, normal.z);
    const float length = glm::length(n);
    if (!(length > 1e-6f)) {
        return -direction;
    }
    n /= length;
    return direction - 2.f * glm::dot(direction, n) * n;
}

void TrajectoryPath::hideExtras() {
    if (bounceLine->enabled()) {
        bounceLine->setEnabled(false);
    }
    if (marker->enabled()) {
        marker->setEnabled(false);
    }
}

// Writes exitPoint_ and bounceEnd_ only when it returns true; after false the caller still has to
// set bounceEnd_.
bool TrajectoryPath::followPortal(const engine::SceneObject& entry, glm::vec3 direction, float reachLeft,
                                  const engine::SceneObject* waiting) {
    const auto* portal = entry.getComponent<GameItems::Portal>();
    const GameItems::Portal* exit = portal ? portal->getLinkedPortal() : nullptr;
    if (!exit) {
        return false;
    }
    // As the portal turns a velocity: in the entry's own axes, laid along the exit's, reversed.
    const glm::vec3 local = portal->transform().inverseTransformDirection(direction);
    // Motion along the entry's own -z, for example, leaves along the exit's +z.
    glm::vec3 out = -exit->transform().transformDirection(local);
    out.y = 0.f;
    // A way out that is almost vertical has no flat direction to normalize, so it counts as no way
    // through.
    if (!(glm::length(out) > 1e-4f)) {
        return false;
    }
    out = glm::normalize(out);
    exitPoint_ = exit->transform().position();
    engine::RaycastHit hit;
    // The sweep starts at the exit's own position, so the filter names the exit's object as well
    // as the waiting animal.
    const engine::SphereCastFilter filter{waiting, false, &exit->sceneObject()};
    const float left = std::max(reachLeft, 0.f);
    const bool touches =
        left > 0.f && engine::Physics::sphereCast(exitPoint_, radius_, out, hit, left, filter);
    bounceEnd_ = exitPoint_ + out * (touches ? hit.distance : left);
    return true;
}

void TrajectoryPath::update() {
    engine::LineRenderer* aim = line.get();
    GameItems::LauncherController* kicker = launcher.get();
    if (!aim->enabled()) {
        outcome_ = Outcome::None;
        hideExtras();
        return;
    }

    // The animal that a release would kick; between kicks, the last one's size and drag.
    const engine::SceneObject* waiting = kicker->spawnedObject.get();
    if (waiting) {
        if (const auto* collider = waiting->getComponent<engine::Collider>()) {
            radius_ = std::max(collider->bounds().extents.x, 0.05f);
            bounciness_ = collider->bounciness();
        }
        if (const auto* body = waiting->getComponent<engine::Rigidbody>()) {
            drag_ = body->drag();
        }
        if (const auto* merge = waiting->getComponent<GameItems::MergeObject>()) {
            kind_ = static_cast<int>(merge->objectLevelLevel);
        }
    }

    const engine::Transform& from = kicker->transform();
    const glm::vec3 origin = from.position();
    const glm::vec3 direction = from.forward();
    const float speed = kicker->force * GameItems::LauncherController::LAUNCH_SPEED_FACTOR;
    const float reach = drag_ > 0.f ? std::min(speed / drag_, MAX_REACH) : MAX_REACH;

    engine::RaycastHit hit;
    const engine::SphereCastFilter filter{waiting, true};
    const bool touches = engine::Physics::sphereCast(origin, radius_, direction, hit, reach, filter);
    const float travelled = touches ? hit.distance : reach;
    touchPoint_ = origin + direction * travelled;

    outcome_ = Outcome::Rest;
    float bounceLength = 0.f;
    glm::vec3 bounceDirection(0.f);
    if (touches) {
        const engine::SceneObject& other = hit.collider->sceneObject();
        const auto* otherMerge = other.getComponent<GameItems::MergeObject>();
        if (hit.collider->isTrigger()) {
            outcome_ = followPortal(other, direction, reach - travelled, waiting) ? Outcome::Through
                                                                                  : Outcome::Enter;
        } else if (otherMerge && otherMerge->isDeployed &&
                   static_cast<int>(otherMerge->objectLevelLevel) == kind_) {
            outcome_ = Outcome::Merge;
        } else {
            outcome_ = Outcome::Bounce;
            bounceDirection = reflectFlat(direction, hit.normal);
            // Bodies bounce with the average of the two bouncinesses; what is left of the reach
            // after the touch, at the rebound's speed, is how far it carries (short of the cap).
            const float restitution = 0.5f * (bounciness_ + hit.collider->bounciness());
            bounceLength = std::min(maxBounceLength, (reach - travelled) * restitution);
            // The rebound ends at the next thing in its way: off an obstacle beside a fence it
            // would otherwise be drawn out through the fence.
            engine::RaycastHit next;
            const engine::SphereCastFilter others{waiting, true, &other};
            if (bounceLength > 0.f && engine::Physics::sphereCast(touchPoint_, radius_, bounceDirection, next,
                                                                  bounceLength, others)) {
                bounceLength = std::max(next.distance, 0.f);
            }
        }
    }
    if (outcome_ != Outcome::Through) {
        bounceEnd_ = touchPoint_ + bounceDirection * bounceLength;
    }

    // The aiming line's points are its own object's: it hangs under the launcher and turns with it.
    const engine::Transform& own = aim->transform();
    const float start = std::min(startOffset, travelled);
    aim->setPosition(0, own.inverseTransformPoint(origin + direction * start));
    aim->setPosition(aim->positionCount() - 1, own.inverseTransformPoint(touchPoint_));

    engine::MeshRenderer& ring = *marker;
    engine::Transform& placed = ring.transform();
    // Through a portal, the ghost waits where the way out ends.
    placed.setPosition(outcome_ == Outcome::Through ? bounceEnd_ : touchPoint_);
    placed.setLocalScale(glm::vec3(radius_, 1.f, radius_));
    ring.color = outcome_ == Outcome::Merge ? mergeColor : outcome_ == Outcome::Rest ? restColor : hitColor;
    if (!ring.enabled()) {
        ring.setEnabled(true);
    }
    engine::LineRenderer& bounce = *bounceLine;
    const bool through = outcome_ == Outcome::Through;
    const bool show = through || (outcome_ == Outcome::Bounce && bounceLength > 0.05f);
    if (show) {
        bounce.setPosition(0, through ? exitPoint_ : touchPoint_);
        bounce.setPosition(bounce.positionCount() - 1, bounceEnd_);
    }
    if (bounce.enabled() != show) {
        bounce.setEnabled(show);
    }
}

} // namespace GameSystem
