#pragma once

#include "Scripts/GameSystem/MergeObjectLevel.h"
#include "Scripts/GameSystem/ObstacleObjects.h"

#include "engine/render/Color.h"

#include <glm/vec3.hpp>

namespace engine {
class SceneObject;
}

// The level's playfield: a portrait field seen from above, X across (left to right on screen),
// Z up the screen, Y up out of the ground. The launcher stands at the bottom centre and kicks
// up the field (+Z). Every animal moves in one horizontal plane (PLAY_HEIGHT): its body cannot
// leave it nor tip over, so the game is a flat billiard-like field and the kick's flat velocity
// is all there is. The ground lies below every animal, so animals never rub on it: what slows
// them is their drag alone, which makes the distance of a kick predictable (speed / drag).
namespace content::playfield {

constexpr float HALF_WIDTH = 5.0f;  // the field spans x in -5 .. 5
constexpr float HALF_DEPTH = 9.0f;  // and z in -9 .. 9
constexpr float PLAY_HEIGHT = 1.0f; // centre height of every animal and obstacle
constexpr float GROUND_TOP = 0.0f;
constexpr float FENCE_THICKNESS = 0.4f;
constexpr float FENCE_HEIGHT = 2.0f;

constexpr glm::vec3 LAUNCHER_POSITION{0.0f, PLAY_HEIGHT, -7.5f};
// The gate: animals that come back and rest around the launcher crowd it. The sphere reaches
// the bottom fence and about two egg widths up the field, so an animal lying in front of the
// launcher counts, one resting in the middle of the field does not.
constexpr float CLEANING_RANGE = 3.0f;

// A strip of water along the top fence: animals that are knocked on past the middle of the
// field end there, and the small ones drown.
constexpr float WATER_NEAR_Z = 7.6f;

// Physics of an animal. A kick (force 4 x 4.3 = 17.2 units/s straight up the field) slows to
// rest after about speed / drag = 12.7 units: from the launcher at z -7.5 to about z 5.2, short
// of the water.
namespace tuning {
constexpr float KICK_SPEED = 4.0f * 4.3f;
constexpr float ANIMAL_DRAG = 1.35f;
constexpr float ANIMAL_ANGULAR_DRAG = 2.0f;
constexpr float ANIMAL_FRICTION = 0.2f;
// Lively between animals, so that a shove passes most of the kick on.
constexpr float ANIMAL_BOUNCINESS = 0.7f;
constexpr float FENCE_BOUNCINESS = 0.5f;
} // namespace tuning

} // namespace content::playfield

namespace content {

// How an animal kind looks and weighs. Size and mass grow with the kind, so a cow shoves an
// egg aside and an egg bounces off a cow.
struct AnimalTraits {
    const char* name;
    float radius;
    float mass;
    engine::Color body;
    engine::Color accent; // beak, ears, snout, spots: the feature that tells kinds apart
};

const AnimalTraits& animalTraits(GameSystem::MergeObjectLevel kind);

// The collider and the rigid body every animal template carries: a sphere of the kind's radius
// and a body held in the playing plane (no vertical motion, no tipping), kinematic until it is
// kicked, bred or placed by the layout, with the tuning above.
void addAnimalBody(engine::SceneObject& root, GameSystem::MergeObjectLevel kind);

} // namespace content
