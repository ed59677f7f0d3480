/*
 * Gives a scene object its visible parts: a coloured mesh, or a particle system set up for a
 * single burst.
 */
#include "content/kit/Looks.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace content {

void addLook(engine::SceneObject& object, engine::MeshKind mesh, engine::Color color, glm::vec3 offset,
             glm::vec3 scale, glm::vec3 eulerDegrees, float shininess) {
    auto& look = object.addComponent<engine::MeshRenderer>(mesh, color);
    look.meshOffset = offset;
    look.meshScale = scale;
    look.meshRotation = engine::quatFromEuler(eulerDegrees);
    look.shininess = shininess;
}

// The returned reference lets the caller adjust the system further; fields not set here keep the
// component's defaults.
engine::ParticleSystem& addBurst(engine::SceneObject& object, int count, float duration, bool playOnAwake) {
    auto& p = object.addComponent<engine::ParticleSystem>();
    p.looping = false;
    p.playOnAwake = playOnAwake;
    p.duration = duration;
    // With no steady rate, the burst at time 0 is the only source, and maxParticles of the same
    // size holds it whole.
    p.rateOverTime = 0.f;
    p.bursts = {{0.f, count}};
    p.maxParticles = count;
    p.shape = engine::ParticleShape::Sphere;
    p.simulationSpace = engine::ParticleSimulationSpace::World;
    return p;
}

} // namespace content
