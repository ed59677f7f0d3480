#pragma once

#include "engine/render/Color.h"
#include "engine/render/Mesh.h"

#include <glm/vec3.hpp>

namespace engine {
class SceneObject;
class ParticleSystem;
} // namespace engine

namespace content {

// A coloured procedural mesh on `object`, placed in the object's own space.
void addLook(engine::SceneObject& object, engine::MeshKind mesh, engine::Color color, glm::vec3 offset,
             glm::vec3 scale, glm::vec3 eulerDegrees = glm::vec3(0.f), float shininess = 0.2f);

// A one-shot burst of `count` particles from a sphere, simulated in the world, small enough that
// its pool stays tiny. Without `playOnAwake` it waits to be told to play.
engine::ParticleSystem& addBurst(engine::SceneObject& object, int count, float duration,
                                 bool playOnAwake = false);

} // namespace content
