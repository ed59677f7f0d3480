#include "content/kit/Playfield.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <array>
#include <stdexcept>
#include <string>

namespace content {

namespace {

using engine::Color;

// Sized to read on a phone: the egg, the smallest, spans a sixteenth of the field's width (about
// 48 pixels of a 540-pixel-wide window), and each kind is a step larger than the one it comes
// from, up to a cow under twice the egg's width, so that a full field still has room to aim.
// The masses grow gently: a kicked egg still moves a cow, and a well-aimed shove of a goose or a
// goat carries it the length of a few bodies rather than stopping a hand's width short.
constexpr std::array<AnimalTraits, 8> TRAITS{{
    {"Egg", 0.64f, 0.6f, Color(0.97f, 0.93f, 0.82f), Color(0.85f, 0.78f, 0.62f)},
    {"Hatchling", 0.70f, 0.7f, Color(1.00f, 0.88f, 0.30f), Color(1.00f, 0.55f, 0.10f)},
    {"Chicken", 0.77f, 0.8f, Color(0.98f, 0.98f, 0.96f), Color(0.90f, 0.15f, 0.12f)},
    {"Goose", 0.84f, 0.95f, Color(0.88f, 0.90f, 0.92f), Color(1.00f, 0.60f, 0.15f)},
    {"Goat", 0.92f, 1.1f, Color(0.80f, 0.72f, 0.60f), Color(0.45f, 0.38f, 0.30f)},
    {"Pig", 1.00f, 1.3f, Color(0.98f, 0.70f, 0.74f), Color(0.90f, 0.50f, 0.56f)},
    {"Sheep", 1.08f, 1.5f, Color(0.95f, 0.95f, 0.93f), Color(0.20f, 0.20f, 0.22f)},
    {"Cow", 1.17f, 1.75f, Color(0.98f, 0.98f, 0.98f), Color(0.12f, 0.12f, 0.12f)},
}};

} // namespace

const AnimalTraits& animalTraits(GameSystem::MergeObjectLevel kind) {
    const auto i = static_cast<std::size_t>(kind);
    if (i >= TRAITS.size()) {
        throw std::out_of_range("no animal of kind " + std::to_string(static_cast<int>(kind)));
    }
    return TRAITS[i];
}

void addAnimalBody(engine::SceneObject& root, GameSystem::MergeObjectLevel kind) {
    using namespace playfield::tuning;
    const AnimalTraits& traits = animalTraits(kind);
    auto& sphere = root.addComponent<engine::SphereCollider>();
    sphere.setRadius(traits.radius);
    sphere.setFriction(ANIMAL_FRICTION);
    sphere.setBounciness(ANIMAL_BOUNCINESS);
    auto& body = root.addComponent<engine::Rigidbody>();
    body.setMass(traits.mass);
    body.setUseGravity(false);
    body.setDrag(ANIMAL_DRAG);
    body.setAngularDrag(ANIMAL_ANGULAR_DRAG);
    body.setConstraints(engine::RigidbodyConstraints::FreezePositionY |
                        engine::RigidbodyConstraints::FreezeRotationX |
                        engine::RigidbodyConstraints::FreezeRotationZ);
    // No swept tests needed: the fastest animal (a kicked egg) moves 0.34 units per step, less
    // than the width of the smallest animal or fence, so no contact is ever stepped over.
    // At the launcher the animal waits still, whatever bumps into it; the kick, a merge and the
    // layout's placing hand it over to physics.
    body.setIsKinematic(true);
}

} // namespace content
