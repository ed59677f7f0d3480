/*
 * Picks the launcher's aim by trying kicks on a flat copy of the running level. readField takes
 * the snapshot, and chooseAim hands predict a fresh copy for each candidate yaw. Each step of
 * predict moves the animals first, then settles animal pairs, then obstacles, and fieldValue
 * scores what is left. Results travel through two places: the model, which is changed in place,
 * and the Prediction, which gathers fouls, losses and the win flag.
 */
#include "app/barnfling-levels/AimPlanner.h"

#include "content/kit/Playfield.h"

#include "Scripts/GameItems/LauncherController.h"
#include "Scripts/GameItems/MergeObject.h"
#include "Scripts/GameItems/Obstacle.h"
#include "Scripts/GameItems/Portal.h"
#include "Scripts/GameSystem/Level/LevelManager.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <map>

namespace content {

namespace {

using GameSystem::MergeObjectLevel;
using GameSystem::ObstacleObjects;

// Below this closing speed a contact does not bounce (the physics world's threshold).
constexpr float BOUNCE_THRESHOLD = 2.f;

// A kind numbered 2 is worth 9 while two of kind 1 are worth 6, so merging them raises the field's
// value by 3.
float kindValue(MergeObjectLevel kind, MergeObjectLevel top) {
    // Convex, so that every merge below the top gains; kinds above the top only give eggs.
    return kind <= top ? std::pow(3.f, static_cast<float>(kind)) : 0.5f;
}

// A linear search is enough, as the longest list passed in holds three kinds.
bool contains(const std::vector<MergeObjectLevel>& kinds, MergeObjectLevel kind) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The inverse of field::kickDirection: +Z gives 0 and +X gives 90 degrees.
float yawOf(glm::vec3 forward) {
    return glm::degrees(std::atan2(forward.x, forward.z));
}

// Keeps the goal counts in step with a merge: the bred kind's goal gains one and the used-up
// kind's goal loses two, so a merge can undo progress on a lower goal.
void countMerge(FieldModel& model, MergeObjectLevel previous, MergeObjectLevel next, Prediction& p) {
    ++p.merges;
    for (FieldGoal& g : model.goals) {
        if (g.kind == next) {
            ++g.count;
        }
        if (g.kind == previous) {
            // Clamped because a goal's count may be below two when the pair merges, and it must
            // not go negative.
            g.count = std::max(0, g.count - 2);
        }
    }
    // A merge that gives an egg returns before the win test, so it cannot win the level even when
    // it fills the last goal.
    if (next == MergeObjectLevel::egg) {
        ++p.topLevelMerges;
        return;
    }
    // all_of is true for an empty list, so without the first test a level with no goals would
    // count as won at its first merge.
    const bool all = !model.goals.empty() && std::all_of(model.goals.begin(), model.goals.end(),
                                                         [](auto& g) { return g.count >= g.expected; });
    if (all) {
        p.won = true;
    }
}

// Handles one touching pair. Two deployed animals of one kind merge; any other pair trades an
// impulse and is pushed apart. Both indices must name living animals, which predict checks before
// the call.
void collideAnimals(FieldModel& model, std::size_t i, std::size_t j, Prediction& p) {
    FieldAnimal& a = model.animals[i];
    FieldAnimal& b = model.animals[j];
    const glm::vec2 d = b.position - a.position;
    const float reach = a.radius + b.radius;
    const float dd = glm::dot(d, d);
    // Comparing squares spares the square root for the many pairs that are apart.
    if (dd >= reach * reach) {
        return;
    }
    const float distance = std::sqrt(dd);
    // Two centres in the same spot give no direction, so +X stands in and the division by zero is
    // avoided.
    const glm::vec2 n = distance > 1e-6f ? d / distance : glm::vec2(1.f, 0.f);
    // Once the level is won no further merge is played, since one could take counts away from a
    // goal again.
    if (a.deployed && b.deployed && a.kind == b.kind && !p.won) {
        const MergeObjectLevel next = GameItems::MergeObject::nextKind(a.kind, model.top);
        FieldAnimal bred;
        bred.kind = next;
        // The new animal appears on b's edge facing a, at rest and already deployed. With a at x =
        // 0, b at x = 0.5 and b's radius 0.3, it lands at x = 0.2.
        bred.position = b.position - n * b.radius;
        bred.radius = animalTraits(next).radius;
        bred.mass = animalTraits(next).mass;
        a.alive = false;
        b.alive = false;
        countMerge(model, a.kind, next, p);
        model.animals.push_back(bred); // may reallocate: a and b are not used below
        return;
    }
    // A held animal gets inverse mass zero, which acts as infinite mass: it pushes others away but
    // neither its speed nor its place changes.
    const float invA = a.held ? 0.f : 1.f / a.mass;
    const float invB = b.held ? 0.f : 1.f / b.mass;
    // With both held there is nothing to move, and the divisions below would be by zero.
    if (invA + invB == 0.f) {
        return;
    }
    const float closing = glm::dot(b.velocity - a.velocity, n);
    // Only a pair that is approaching gets an impulse; one already parting would otherwise be
    // pulled back together.
    if (closing < 0.f) {
        const float e = -closing > BOUNCE_THRESHOLD ? (a.bounciness + b.bounciness) * 0.5f : 0.f;
        // For two unit masses closing at 4 with e = 0.45 the impulse is 1.45 * 4 / 2 = 2.9, and
        // they part at 1.8, which is 0.45 of 4.
        const float impulse = -(1.f + e) * closing / (invA + invB);
        a.velocity -= n * impulse * invA;
        b.velocity += n * impulse * invB;
    }
    // The overlap is removed in proportion to inverse mass, so the lighter animal gives way more
    // and a held one not at all.
    const float depth = reach - distance;
    a.position -= n * depth * invA / (invA + invB);
    b.position += n * depth * invB / (invA + invB);
}

// Settles one animal against one obstacle. Triggers teleport, destroy or let it pass; solid
// obstacles may destroy it, otherwise they bounce it and push it out. The index is needed as well
// as the obstacle because ignoredPortal and linked are stored as indices.
void collideObstacle(FieldModel& model, FieldAnimal& a, int index, Prediction& p) {
    const FieldObstacle& o = model.obstacles[static_cast<std::size_t>(index)];
    const glm::vec2 q = o.footprint.closestPoint(a.position);
    glm::vec2 out = a.position - q;
    float distance = glm::length(out);
    if (distance >= a.radius) {
        if (a.ignoredPortal == index) {
            a.ignoredPortal = -1; // it has left the portal it came out of
        }
        return;
    }
    if (o.footprint.trigger) {
        if (o.linked >= 0) {
            if (a.ignoredPortal == index) {
                return;
            }
            const FieldObstacle& exit = model.obstacles[static_cast<std::size_t>(o.linked)];
            // The velocity is split along the entrance's own axes and rebuilt, negated, on the
            // exit's. An animal moving at 5 against the entrance's forward therefore leaves at 5
            // along the exit's forward.
            const float along = glm::dot(a.velocity, o.footprint.axis);
            const float ahead = glm::dot(a.velocity, o.forward);
            a.position = exit.footprint.center;
            a.velocity = -(exit.footprint.axis * along + exit.forward * ahead);
            // The animal now sits in the middle of the exit, so without this mark the next contact
            // test would send it straight back.
            a.ignoredPortal = o.linked;
            return;
        }
        if (field::isFoul(o.kind)) {
            ++p.fouls;
        }
        if (contains(field::destroyedKinds(o.kind), a.kind)) {
            a.alive = false;
            ++p.lost;
        }
        return;
    }
    // closestPoint returns the point itself when the centre is inside, which leaves no outward
    // direction. The way out from the footprint's centre replaces it, or -Z if the two centres
    // coincide too.
    if (distance < 1e-6f) {
        out = a.position - o.footprint.center;
        distance = glm::length(out);
        if (distance < 1e-6f) {
            out = {0.f, -1.f};
            distance = 1.f;
        }
    }
    const glm::vec2 n = out / distance;
    const float closing = glm::dot(a.velocity, n);
    if (closing < -0.05f) {
        // Only an animal that comes at it hits it, once per contact.
        if (field::isFoul(o.kind)) {
            ++p.fouls;
        }
        if (contains(field::destroyedKinds(o.kind), a.kind)) {
            a.alive = false;
            ++p.lost;
            return;
        }
        // An animal of bounciness 0.45 hitting a barrel of 0.6 at speed 4 gets e = 0.525 and
        // leaves at 2.1.
        const float e = -closing > BOUNCE_THRESHOLD ? (a.bounciness + o.footprint.bounciness) * 0.5f : 0.f;
        a.velocity -= (1.f + e) * closing * n;
    }
    // Puts the animal's edge on the contact point. When its centre was inside, q is that centre,
    // so it moves outward by one radius per step until it is clear.
    a.position = q + n * a.radius;
}

} // namespace

// Needs a running level, as it asks for the LevelManager instance. Without a launcher in the scene
// the launcher position, gate radius and kick speed stay zero.
FieldModel readField(const std::vector<int>& counts) {
    FieldModel model;
    namespace pf = playfield;
    model.drag = pf::tuning::ANIMAL_DRAG;
    model.step = engine::Time::fixedDeltaTime();
    const auto& level = GameSystem::Level::LevelManager::requireInstance().getCurrentLevel().levelParams;
    model.top = level.getMaxMergeLevel();
    for (std::size_t i = 0; i < level.levelGoals.size(); ++i) {
        const auto& goal = level.levelGoals[i];
        // A goal beyond the end of `counts` falls back to the level's own starting count.
        model.goals.push_back(
            {goal.mergeObjectLevel, goal.expectedCount, i < counts.size() ? counts[i] : goal.actualCount});
    }
    if (auto* launcher = engine::findObjectOfType<GameItems::LauncherController>(true)) {
        model.launcher = field::planar(launcher->transform().position());
        model.gateRadius = launcher->cleaningRange;
        model.kickSpeed = launcher->force * GameItems::LauncherController::LAUNCH_SPEED_FACTOR;
    }
    for (GameItems::MergeObject* m : engine::findObjectsOfType<GameItems::MergeObject>(false)) {
        if (m->isDestroyed() || m->isMerging) {
            continue;
        }
        FieldAnimal a;
        a.kind = m->objectLevelLevel;
        a.position = field::planar(m->transform().position());
        // An animal whose merging is blocked is entered as not deployed, so it collides in the
        // model but never merges until it is kicked.
        a.deployed = m->isDeployed && !m->mergeBlocked();
        if (auto* body = m->getComponent<engine::Rigidbody>()) {
            a.velocity = field::planar(body->velocity());
            a.mass = body->mass();
            // A kinematic body is not moved by physics, which is what held means in the model.
            a.held = body->isKinematic();
        }
        if (auto* sphere = m->getComponent<engine::SphereCollider>()) {
            const glm::vec3 s = m->transform().lossyScale();
            // Y is left out of the scale because only the extent in the plane matters here.
            a.radius = sphere->radius() * std::max(std::abs(s.x), std::abs(s.z));
            a.bounciness = sphere->bounciness();
        }
        model.animals.push_back(a);
    }
    std::map<const GameItems::Portal*, int> portals;
    std::vector<const GameItems::Portal*> links;
    for (GameItems::Obstacle* o : engine::findObjectsOfType<GameItems::Obstacle>(false)) {
        if (o->isDestroyed()) {
            continue;
        }
        FieldObstacle f;
        f.kind = o->obstacleObjectId;
        const engine::Transform& t = o->transform();
        f.footprint = field::obstacleFootprint(f.kind, t.position(), yawOf(t.forward()), t.lossyScale());
        f.forward = glm::normalize(field::planar(t.forward()));
        const auto* portal = o->getComponent<GameItems::Portal>();
        if (portal) {
            portals[portal] = static_cast<int>(model.obstacles.size());
        }
        // One entry per obstacle, null for those that are not portals, keeps `links` at the same
        // indices as model.obstacles.
        links.push_back(portal ? portal->getLinkedPortal() : nullptr);
        model.obstacles.push_back(f);
    }
    // Links are resolved in a second pass, since a portal's partner may have come later in the
    // first one.
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (links[i]) {
            auto found = portals.find(links[i]);
            model.obstacles[i].linked = found == portals.end() ? -1 : found->second;
        }
    }
    // Without a live partner a portal is passed through, as in the game.
    for (FieldObstacle& f : model.obstacles) {
        if ((f.kind == ObstacleObjects::portalBlue || f.kind == ObstacleObjects::portalOrange) &&
            f.linked < 0) {
            f.footprint.trigger = true;
        }
    }
    return model;
}

// Changes the model it is given, so a caller that still needs the original must pass a copy. If no
// held animal is within 0.5 of the launcher, the field is played on without a kick.
Prediction predict(FieldModel& model, float yawDegrees, float seconds) {
    Prediction p;
    for (FieldAnimal& a : model.animals) {
        if (a.held && glm::distance(a.position, model.launcher) < 0.5f) {
            a.held = false;
            a.deployed = true;
            a.velocity = field::kickDirection(yawDegrees) * model.kickSpeed;
            // One kick releases one animal, even if several wait near the launcher.
            break;
        }
    }
    // The share of speed kept per step; a drag of 0.5 with a step of 0.02 keeps 0.99. The clamp
    // stops a large drag from reversing the motion.
    const float keep = std::max(0.f, 1.f - model.drag * model.step);
    const int steps = static_cast<int>(seconds / model.step);
    for (int s = 0; s < steps && !p.won; ++s) {
        bool moving = false;
        for (FieldAnimal& a : model.animals) {
            if (!a.alive || a.held) {
                continue;
            }
            a.velocity *= keep;
            a.position += a.velocity * model.step;
            // Speeds up to 0.1 count as standing still, so creeping animals do not keep the
            // simulation running.
            moving = moving || glm::dot(a.velocity, a.velocity) > 0.01f;
        }
        // Indices are used because a merge appends to the vector. The newborn is reached by these
        // same loops and can merge again within the step.
        for (std::size_t i = 0; i < model.animals.size(); ++i) {
            for (std::size_t j = i + 1; j < model.animals.size(); ++j) {
                // Tested for every pair, because animal i may have merged earlier in the inner
                // loop.
                if (model.animals[i].alive && model.animals[j].alive) {
                    collideAnimals(model, i, j, p);
                }
            }
        }
        for (FieldAnimal& a : model.animals) {
            if (!a.alive || a.held) {
                continue;
            }
            for (int o = 0; o < static_cast<int>(model.obstacles.size()) && a.alive; ++o) {
                collideObstacle(model, a, o, p);
            }
        }
        if (!moving) {
            break;
        }
    }
    // The dead stay in the list during play so that indices hold, and go only here; fieldValue
    // does not look at `alive` and relies on this.
    std::erase_if(model.animals, [](const FieldAnimal& a) { return !a.alive; });
    return p;
}

float fieldValue(const FieldModel& model) {
    // Three times the worth of one animal of the top kind: with a top kind numbered 2, a goal
    // animal adds 27 and the animal itself 9.
    const float goalWeight = std::pow(3.f, static_cast<float>(model.top) + 1.f);
    float value = 0.f;
    for (const FieldGoal& g : model.goals) {
        // Animals beyond the expected count add nothing, so surplus in one goal cannot hide a lack
        // in another.
        value += goalWeight * static_cast<float>(std::min(g.count, g.expected));
    }
    const auto& animals = model.animals;
    for (std::size_t i = 0; i < animals.size(); ++i) {
        const FieldAnimal& a = animals[i];
        if (a.held) {
            continue;
        }
        const float v = kindValue(a.kind, model.top);
        value += v;
        if (glm::distance(a.position, model.launcher) < model.gateRadius) {
            // Lying in the gate costs half the animal's value plus 0.5: a 9 counts as 4, and a 0.5
            // drops to -0.25.
            value -= 0.5f * v + 0.5f;
        }
        if (!a.deployed) {
            continue;
        }
        for (std::size_t j = i + 1; j < animals.size(); ++j) {
            const FieldAnimal& b = animals[j];
            if (b.kind != a.kind || !b.deployed || b.held) {
                continue;
            }
            const float gap = std::max(0.f, glm::distance(a.position, b.position) - a.radius - b.radius);
            // Falls off with the gap between the edges: 1 when touching, about 0.37 at 1.5 units.
            const float near = std::exp(-gap / 1.5f);
            // A pair close together meets soon: good below the top kind, a loss at the top.
            value += (a.kind == model.top ? -1.f : 0.4f) * v * near;
        }
    }
    return value;
}

// maxAngle must not be negative: no yaw would be tried, and the final draw needs at least one
// entry in `best`.
float chooseAim(const FieldModel& model, float maxAngle, std::mt19937_64& random) {
    constexpr float STEP = 3.f;
    constexpr float LOOKAHEAD = 4.f;
    std::vector<float> best;
    float bestScore = -1e30f;
    // The small margin keeps rounding from dropping the last yaw; a maxAngle of 60 gives 41
    // candidates, both ends included.
    for (float yaw = -maxAngle; yaw <= maxAngle + 1e-3f; yaw += STEP) {
        FieldModel copy = model;
        const Prediction p = predict(copy, yaw, LOOKAHEAD);
        float score = fieldValue(copy) - 2.f * static_cast<float>(p.fouls);
        if (p.won) {
            // Large enough that a winning kick beats any ordinary field value.
            score += 1e6f;
        }
        // Scores within 0.001 count as equal, so float noise does not decide between yaws that
        // lead to the same field.
        if (score > bestScore + 1e-3f) {
            bestScore = score;
            best.assign(1, yaw);
        } else if (score > bestScore - 1e-3f) {
            best.push_back(yaw);
        }
    }
    std::uniform_int_distribution<std::size_t> pick(0, best.size() - 1);
    return best[pick(random)];
}

} // namespace content
