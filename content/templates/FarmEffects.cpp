#include "content/kit/Looks.h"
#include "content/kit/Lookups.h"
#include "content/kit/Paths.h"
#include "content/templates/Templates.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"

namespace content {

void registerFarmEffectTemplates() {
    // A farm item comes into being: a ring of gold stars and white puffs around it. Sized for an
    // item five units across; the item scales it to its own size.
    addTemplate(paths::FARM_SPAWN_EFFECT, [](engine::SceneObject& o) {
        auto& stars = addBurst(o, 28, 1.2f, true);
        stars.startLifetime = {0.7f, 1.2f};
        stars.startSpeed = {3.f, 6.f};
        stars.startSize = {0.3f, 0.6f};
        stars.startColor = {engine::Color(1.f, 0.85f, 0.25f), engine::Color(1.f, 1.f, 0.75f)};
        stars.shapeRadius = 1.5f;
        stars.drag = 2.5f;
        stars.gravityModifier = -0.2f;
        stars.texture = engine::ParticleTexture::Star;
        stars.additive = true;
        stars.colorOverLifetimeEnd = engine::Color(1.f, 1.f, 1.f, 0.f);
        stars.sizeOverLifetimeEnd = 0.4f;

        engine::SceneObject& puffs = engine::createObject("Puffs", &o);
        auto& p = addBurst(puffs, 14, 1.f, true);
        p.startLifetime = {0.6f, 1.f};
        p.startSpeed = {1.f, 2.5f};
        p.startSize = {0.8f, 1.4f};
        p.startColor = {engine::Color(1.f, 1.f, 1.f, 0.8f), engine::Color(0.95f, 0.95f, 0.9f, 0.6f)};
        p.shapeRadius = 1.8f;
        p.drag = 3.f;
        p.texture = engine::ParticleTexture::SoftCircle;
        p.colorOverLifetimeEnd = engine::Color(1.f, 1.f, 1.f, 0.f);
        p.sizeOverLifetimeEnd = 1.6f;
    });
}

} // namespace content
