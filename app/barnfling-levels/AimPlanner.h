#pragma once

#include "app/barnfling-levels/FieldShapes.h"

#include "Scripts/GameSystem/MergeObjectLevel.h"
#include "Scripts/GameSystem/ObstacleObjects.h"

#include <glm/vec2.hpp>

#include <random>
#include <vector>

namespace content {

// A copy of the level as it stands, flattened to the playing plane: enough to play a candidate
// kick forward a few seconds and see what it would do. The level scene's bodies move in one
// plane with drag and bounces only, so a small circle simulation with the same step, drag,
// bounciness and rules (merges, breaking, drowning, portals) follows Bullet closely, thousands of
// candidates a second.
struct FieldAnimal {
    GameSystem::MergeObjectLevel kind = GameSystem::MergeObjectLevel::egg;
    glm::vec2 position{0.f};
    glm::vec2 velocity{0.f};
    float radius = 0.3f;
    float mass = 1.f;
    float bounciness = 0.45f;
    bool deployed = true;
    bool held = false; // waiting at the launcher: nothing moves it
    bool alive = true;
    int ignoredPortal = -1; // just came out of this portal (an obstacle index)
};

struct FieldObstacle {
    GameSystem::ObstacleObjects kind = GameSystem::ObstacleObjects::barrel;
    field::Footprint footprint;
    glm::vec2 forward{0.f, 1.f}; // the obstacle's own +Z in the plane
    int linked = -1;             // a portal's partner (an obstacle index)
};

struct FieldGoal {
    GameSystem::MergeObjectLevel kind;
    int expected = 0;
    int count = 0;
};

struct FieldModel {
    std::vector<FieldAnimal> animals;
    std::vector<FieldObstacle> obstacles;
    std::vector<FieldGoal> goals;
    GameSystem::MergeObjectLevel top = GameSystem::MergeObjectLevel::egg; // highest goal kind
    glm::vec2 launcher{0.f};
    float gateRadius = 0.f;
    float kickSpeed = 0.f;
    float drag = 0.f;
    float step = 0.02f;
};

// What a play-through of the model did.
struct Prediction {
    int merges = 0;
    int topLevelMerges = 0;
    int fouls = 0;
    int lost = 0; // animals broken or drowned
    bool won = false;
};

// Reads the level scene that is running: its animals, obstacles, the goals with the counts
// reached (`counts`, one per goal in goal order) and the launcher.
FieldModel readField(const std::vector<int>& counts);

// Kicks the held animal along `yawDegrees` and plays the model on for `seconds`.
Prediction predict(FieldModel& model, float yawDegrees, float seconds);

// How good a field is for the goals: goal animals first, then bred kinds (worth more the higher
// they are), pairs of a kind lying close enough to meet, less animals crowding the gate.
float fieldValue(const FieldModel& model);

// The launcher yaw (within -maxAngle .. maxAngle) whose kick brings the goals closest; ties go
// to a random one of the best.
float chooseAim(const FieldModel& model, float maxAngle, std::mt19937_64& random);

} // namespace content
