#include "content/kit/Looks.h"
#include "content/kit/Lookups.h"
#include "content/kit/Paths.h"
#include "content/kit/Playfield.h"
#include "content/templates/Templates.h"

#include "Scripts/Effects/KindChime.h"
#include "Scripts/Effects/Ripple.h"
#include "Scripts/Effects/Sounds/SoundSource.h"
#include "Scripts/SpecialEffect.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"

#include <memory>

namespace content {

namespace {

using engine::Color;
using engine::ParticleSystem;

// The audio part every one-shot effect carries: a source that follows the sound setting.
void addEffectAudio(engine::SceneObject& o, std::vector<engine::AudioClipPtr> clips, float pitchDeviation) {
    auto& source = o.addComponent<engine::AudioSource>();
    source.setPlayOnAwake(false);
    o.addComponent<Effects::Sounds::SoundSource>();
    auto& effect = o.addComponent<SpecialEffect>();
    effect.sfxClips = std::move(clips);
    effect.pitchDeviation = pitchDeviation;
}

} // namespace

void registerEffectTemplates() {
    // Two animals become one: a puff of stars and a chime (the new animal's own call plays
    // instead when it has one, since the merge passes its sounds).
    addTemplate(paths::MERGE_EFFECT, [](engine::SceneObject& o) {
        addEffectAudio(o, sounds({"merge_chime"}), 0.1f);
        auto& p = addBurst(o, 22, 0.8f);
        p.startLifetime = {0.45f, 0.8f};
        p.startSpeed = {3.f, 6.f};
        p.startSize = {0.3f, 0.55f};
        // Gold and cream: white alone washes out on the sunny grass.
        p.startColor = {Color(1.f, 0.78f, 0.15f), Color(1.f, 0.97f, 0.7f)};
        p.startAngularVelocity = {-240.f, 240.f};
        p.shapeRadius = 0.3f;
        p.drag = 3.f;
        p.texture = engine::ParticleTexture::Star;
        p.colorOverLifetimeEnd = Color(1.f, 1.f, 1.f, 0.f);
        p.sizeOverLifetimeEnd = 0.3f;

        // A soft white flash where the two met, under the stars: the moment of the merge.
        engine::SceneObject& flash = engine::createObject("Flash", &o);
        auto& f = addBurst(flash, 6, 0.35f);
        f.startLifetime = {0.25f, 0.35f};
        f.startSpeed = {0.3f, 1.2f};
        f.startSize = {1.1f, 1.6f};
        f.startColor = Color(1.f, 1.f, 0.92f, 0.8f);
        f.shapeRadius = 0.15f;
        f.texture = engine::ParticleTexture::SoftCircle;
        f.additive = true;
        f.colorOverLifetimeEnd = Color(1.f, 1.f, 1.f, 0.f);
        f.sizeOverLifetimeStart = 0.4f;
        f.sizeOverLifetimeEnd = 1.2f;

        // The pop, on a source of its own: the game raises it with the kind.
        engine::SceneObject& pop = engine::createObject("Pop", &o);
        auto& popSource = pop.addComponent<engine::AudioSource>();
        popSource.setPlayOnAwake(false);
        pop.addComponent<Effects::Sounds::SoundSource>();
        pop.addComponent<Effects::KindChime>().clip = sound("merge_pop");
    });

    // The launcher kicks: a puff of dust off the grass behind the animal.
    addTemplate(paths::KICK_EFFECT, [](engine::SceneObject& o) {
        // The launcher plays the kick's sound; the effect's own source stays silent.
        addEffectAudio(o, {}, 0.f);
        auto& p = addBurst(o, 10, 0.45f);
        p.startLifetime = {0.3f, 0.45f};
        p.startSpeed = {1.5f, 3.f};
        p.startSize = {0.3f, 0.5f};
        p.startColor = {Color(0.93f, 0.88f, 0.74f, 0.85f), Color(1.f, 1.f, 1.f, 0.7f)};
        p.shape = engine::ParticleShape::Hemisphere;
        p.shapeRadius = 0.35f;
        p.drag = 4.f;
        p.texture = engine::ParticleTexture::SoftCircle;
        p.colorOverLifetimeEnd = Color(1.f, 1.f, 1.f, 0.f);
        p.sizeOverLifetimeEnd = 1.6f;
    });

    // The glitter around an animal of a goal kind, for as long as it lives.
    addTemplate(paths::SHINE_EFFECT, [](engine::SceneObject& o) {
        auto& p = o.addComponent<ParticleSystem>();
        p.looping = true;
        p.playOnAwake = true;
        p.duration = 1.f;
        p.rateOverTime = 5.f;
        p.maxParticles = 6;
        p.startLifetime = {0.6f, 1.0f};
        p.startSpeed = {0.2f, 0.5f};
        p.startSize = {0.12f, 0.22f};
        p.startColor = {Color(1.f, 0.85f, 0.2f), Color(1.f, 1.f, 0.7f)};
        p.shape = engine::ParticleShape::Sphere;
        p.shapeRadius = 0.5f;
        p.texture = engine::ParticleTexture::Star;
        p.additive = true;
        p.colorOverLifetimeEnd = Color(1.f, 1.f, 1.f, 0.f);
    });

    // An animal knocks into an obstacle: a few sparks and the obstacle's sound. The obstacle
    // passes its own sounds; these are for one that has none.
    addTemplate(paths::HIT_EFFECT, [](engine::SceneObject& o) {
        addEffectAudio(o, sounds({"hit_wood"}), 0.15f);
        // Big enough to see where a small animal met its end on an anvil or in the water.
        auto& p = addBurst(o, 10, 0.45f);
        p.startLifetime = {0.25f, 0.45f};
        p.startSpeed = {1.5f, 3.f};
        p.startSize = {0.14f, 0.26f};
        p.startColor = {Color(1.f, 1.f, 0.9f), Color(0.9f, 0.8f, 0.6f)};
        p.shapeRadius = 0.1f;
        p.texture = engine::ParticleTexture::Spark;
        p.colorOverLifetimeEnd = Color(1.f, 1.f, 1.f, 0.f);
    });

    // An egg smashed on an anvil: shards of shell fly off and lie about, a splat of yolk spreads
    // on the grass, with a crunch. Made where the egg was, at the animals' height.
    addTemplate(paths::SHELL_BREAK_EFFECT, [](engine::SceneObject& o) {
        addEffectAudio(o, sounds({"shell_break"}), 0.08f);
        auto& shards = addBurst(o, 16, 1.5f);
        shards.startLifetime = {1.1f, 1.5f};
        shards.startSpeed = {2.5f, 5.f};
        shards.startSize = {0.2f, 0.36f};
        shards.startColor = {Color(0.98f, 0.95f, 0.86f), Color(0.86f, 0.8f, 0.66f)};
        shards.startRotation = {0.f, 360.f};
        shards.startAngularVelocity = {-300.f, 300.f};
        shards.shapeRadius = 0.3f;
        shards.drag = 5.f;
        shards.texture = engine::ParticleTexture::Square;
        shards.colorOverLifetimeStart = Color(1.f, 1.f, 1.f, 1.f);
        shards.colorOverLifetimeEnd = Color(1.f, 1.f, 1.f, 0.f);
        engine::SceneObject& yolk = engine::createObject("Yolk", &o);
        constexpr float ground = playfield::GROUND_TOP - playfield::PLAY_HEIGHT + 0.04f;
        addLook(yolk, engine::MeshKind::Cylinder, Color(1.f, 0.93f, 0.82f, 0.95f), {0.f, ground, 0.f},
                {0.9f, 0.01f, 0.8f}, {}, 0.6f);
        addLook(yolk, engine::MeshKind::Cylinder, Color(1.f, 0.72f, 0.1f, 1.f), {0.f, ground + 0.02f, 0.f},
                {0.45f, 0.01f, 0.45f}, {}, 0.8f);
        auto& spread = yolk.addComponent<Effects::Ripple>();
        spread.duration = 1.5f;
        spread.growTo = 1.5f;
        spread.stagger = 0.f;
    });

    // An animal goes under in a pond: a splash of drops and rings that spread on the water, with
    // a gulp.
    addTemplate(paths::SINK_EFFECT, [](engine::SceneObject& o) {
        addEffectAudio(o, sounds({"sink_gulp"}), 0.08f);
        auto& drops = addBurst(o, 18, 0.8f);
        drops.startLifetime = {0.45f, 0.8f};
        drops.startSpeed = {2.5f, 5.5f};
        drops.startSize = {0.16f, 0.32f};
        drops.startColor = {Color(1.f, 1.f, 1.f, 0.95f), Color(0.7f, 0.88f, 1.f, 0.9f)};
        drops.shapeRadius = 0.35f;
        drops.drag = 3.5f;
        drops.texture = engine::ParticleTexture::Circle;
        drops.colorOverLifetimeEnd = Color(1.f, 1.f, 1.f, 0.f);
        drops.sizeOverLifetimeEnd = 0.4f;
        engine::SceneObject& rings = engine::createObject("Rings", &o);
        constexpr float surface = playfield::GROUND_TOP - playfield::PLAY_HEIGHT + 0.08f;
        for (int i = 0; i < 3; ++i) {
            addLook(rings, engine::MeshKind::Torus, Color(1.f, 1.f, 1.f, 0.85f),
                    {0.f, surface + 0.01f * static_cast<float>(i), 0.f}, {0.9f, 0.25f, 0.9f}, {}, 0.9f);
        }
        auto& ripple = rings.addComponent<Effects::Ripple>();
        ripple.duration = 1.1f;
        ripple.growTo = 3.2f;
        ripple.stagger = 0.22f;
    });

    // The level is won: confetti over every animal of a goal kind.
    addTemplate(paths::GOAL_WIN_EFFECT, [](engine::SceneObject& o) {
        auto& p = addBurst(o, 24, 1.5f);
        p.startLifetime = {0.8f, 1.4f};
        p.startSpeed = {2.f, 4.5f};
        p.startSize = {0.15f, 0.3f};
        p.startColor = {Color(1.f, 0.3f, 0.4f), Color(0.3f, 0.8f, 1.f)};
        p.startAngularVelocity = {-180.f, 180.f};
        p.gravityModifier = 0.3f;
        p.shapeRadius = 0.4f;
        p.texture = engine::ParticleTexture::Square;
    });
}

} // namespace content
