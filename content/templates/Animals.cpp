#include "content/kit/Looks.h"
#include "content/kit/Lookups.h"
#include "content/kit/Paths.h"
#include "content/kit/Playfield.h"
#include "content/templates/Templates.h"

#include "Scripts/Effects/ScalePunch.h"
#include "Scripts/GameItems/MergeObject.h"

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

#include <cmath>

#include <glm/trigonometric.hpp>
#include <memory>

namespace content {

namespace {

using engine::Color;
using engine::MeshKind;
using GameSystem::MergeObjectLevel;

const Color EYE{0.08f, 0.08f, 0.1f};
const Color EYE_WHITE{0.97f, 0.97f, 0.95f};
const Color BEAK{1.f, 0.62f, 0.12f};
const Color PINK{0.96f, 0.62f, 0.66f};
const Color HORN{0.93f, 0.88f, 0.76f};
const Color BLACK{0.1f, 0.1f, 0.11f};
const Color RED{0.86f, 0.12f, 0.1f};

// The colours the kinds wear on the field. Seen from above at phone size, each kind differs from
// its neighbours in the chain by its brightness and by where it sits between yellow and blue as
// well as by its hue, so that the kinds stay apart for a player who does not tell red from green:
// a cream egg, a yellow hatchling, a russet hen, a white goose with a black neck, a slate-blue
// goat, a pink pig, a woolly cream sheep with a black face, a white cow with black patches.
const Color EGG_SHELL{0.97f, 0.92f, 0.8f};
const Color EGG_SPECKLE{0.62f, 0.45f, 0.28f};
const Color CHICK_YELLOW{1.f, 0.86f, 0.18f};
const Color CHICK_WING{0.98f, 0.74f, 0.1f};
const Color HEN{0.78f, 0.42f, 0.17f};
const Color HEN_WING{0.6f, 0.3f, 0.11f};
const Color HEN_TAIL{0.3f, 0.17f, 0.08f};
const Color GOOSE_WHITE{0.97f, 0.97f, 0.96f};
const Color GOOSE_WING{0.6f, 0.62f, 0.67f};
const Color GOAT_SLATE{0.5f, 0.55f, 0.68f};
const Color GOAT_STRIPE{0.3f, 0.33f, 0.43f};
const Color PIG_PINK{0.99f, 0.66f, 0.72f};
const Color PIG_SNOUT{0.9f, 0.45f, 0.54f};
const Color WOOL{0.97f, 0.95f, 0.87f};
const Color COW_WHITE{0.99f, 0.99f, 0.98f};

// Two eyes on the front of a head of radius h centred at c (object space, facing +Z).
void eyes(engine::SceneObject& o, glm::vec3 c, float h, Color color = EYE) {
    const float e = h * 0.28f;
    addLook(o, MeshKind::Sphere, color, c + glm::vec3(-0.45f * h, 0.35f * h, 0.8f * h), glm::vec3(e), {},
            0.8f);
    addLook(o, MeshKind::Sphere, color, c + glm::vec3(0.45f * h, 0.35f * h, 0.8f * h), glm::vec3(e), {},
            0.8f);
}

// A cone pointing forward (+Z) from p.
void beak(engine::SceneObject& o, glm::vec3 p, float length, float width, Color color) {
    // The scale applies before the turn: the cone's height is its y, and 90 degrees about x lays
    // that y along +Z. That is why length goes in the middle.
    addLook(o, MeshKind::Cone, color, p, glm::vec3(width, length, width), glm::vec3(90.f, 0.f, 0.f));
}

// A pair of parts mirrored across the animal's length (x and -x).
void pair(engine::SceneObject& o, MeshKind mesh, Color color, glm::vec3 at, glm::vec3 scale,
          glm::vec3 euler = {}, float shininess = 0.2f) {
    addLook(o, mesh, color, at, scale, euler, shininess);
    addLook(o, mesh, color, {-at.x, at.y, at.z}, scale, {euler.x, -euler.y, -euler.z}, shininess);
}

// Each kind is told apart at a glance from above (the level's camera): by its size, its colour
// and an outline of its own: the egg's oval, the chick's tuft, the hen's red comb and dark tail
// fan, the goose's long black neck, the goat's swept horns and dark back stripe, the pig's snout
// and ears, the sheep's lumpy wool round a black face, the cow's black patches.
void addAnimalLook(engine::SceneObject& o, MergeObjectLevel kind) {
    const AnimalTraits& traits = animalTraits(kind);
    const float r = traits.radius;
    const float d = 2.f * r;
    switch (kind) {
    case MergeObjectLevel::egg:
        addLook(o, MeshKind::Sphere, EGG_SHELL, {}, {d * 0.82f, d * 0.82f, d}, {}, 0.5f);
        for (const glm::vec3 at :
             {glm::vec3(0.15f, 0.75f, 0.25f), glm::vec3(-0.3f, 0.68f, -0.3f), glm::vec3(0.32f, 0.62f, -0.42f),
              glm::vec3(-0.2f, 0.72f, 0.55f), glm::vec3(0.05f, 0.8f, -0.05f)}) {
            addLook(o, MeshKind::Sphere, EGG_SPECKLE, at * r, {0.2f * r, 0.1f * r, 0.2f * r});
        }
        break;
    case MergeObjectLevel::hatchling:
        addLook(o, MeshKind::Sphere, CHICK_YELLOW, {}, glm::vec3(d), {}, 0.3f);
        // Stubby wings and a tuft of down on the crown.
        pair(o, MeshKind::Sphere, CHICK_WING, {0.85f * r, 0.2f * r, -0.1f * r},
             {0.35f * r, 0.5f * r, 0.8f * r}, {0.f, 0.f, -20.f});
        for (const float x : {-0.15f, 0.f, 0.15f}) {
            addLook(o, MeshKind::Cone, CHICK_WING, {x * r, 1.f * r, 0.05f * r},
                    {0.16f * r, 0.4f * r, 0.16f * r}, {-25.f, 0.f, x * -120.f});
        }
        beak(o, {0.f, 0.1f * r, 1.05f * r}, 0.42f * r, 0.36f * r, BEAK);
        eyes(o, {0.f, 0.2f * r, 0.2f * r}, 0.8f * r);
        break;
    case MergeObjectLevel::chicken:
        // A russet hen: a tall red comb along the crown, a dark tail fanned up at the back.
        addLook(o, MeshKind::Sphere, HEN, {}, {d, 0.95f * d, 1.05f * d}, {}, 0.3f);
        pair(o, MeshKind::Sphere, HEN_WING, {0.72f * r, 0.3f * r, -0.15f * r},
             {0.4f * r, 0.55f * r, 1.1f * r}, {0.f, 8.f, -15.f});
        addLook(o, MeshKind::Cone, HEN_TAIL, {0.f, 0.75f * r, -0.85f * r}, {0.75f * r, 0.8f * r, 0.3f * r},
                {-40.f, 0.f, 0.f});
        for (int i = 0; i < 3; ++i) {
            const float z = (0.15f + 0.25f * static_cast<float>(i)) * r;
            addLook(o, MeshKind::Sphere, RED, {0.f, (1.f - 0.05f * static_cast<float>(i)) * r, z},
                    {0.28f * r, 0.36f * r, 0.3f * r});
        }
        addLook(o, MeshKind::Sphere, RED, {0.f, 0.05f * r, 1.f * r}, glm::vec3(0.25f * r));
        beak(o, {0.f, 0.3f * r, 1.05f * r}, 0.4f * r, 0.28f * r, BEAK);
        eyes(o, {0.f, 0.35f * r, 0.25f * r}, 0.75f * r);
        break;
    case MergeObjectLevel::goose:
        // White, with grey wings folded along its back and a long black neck that holds its
        // head out in front, an orange bill at its end.
        addLook(o, MeshKind::Sphere, GOOSE_WHITE, {}, {d, 0.85f * d, 1.15f * d}, {}, 0.3f);
        pair(o, MeshKind::Sphere, GOOSE_WING, {0.5f * r, 0.5f * r, -0.2f * r},
             {0.6f * r, 0.45f * r, 1.45f * r}, {0.f, 8.f, 0.f});
        addLook(o, MeshKind::Cone, BLACK, {0.f, 0.45f * r, -1.1f * r}, {0.5f * r, 0.4f * r, 0.2f * r},
                {-70.f, 0.f, 0.f});
        addLook(o, MeshKind::Capsule, BLACK, {0.f, 0.8f * r, 1.f * r}, {0.36f * r, 0.6f * r, 0.36f * r},
                {50.f, 0.f, 0.f});
        addLook(o, MeshKind::Sphere, BLACK, {0.f, 1.1f * r, 1.4f * r}, glm::vec3(0.6f * r), {}, 0.4f);
        // The white chin strap of a wild goose.
        pair(o, MeshKind::Sphere, GOOSE_WHITE, {0.24f * r, 1.f * r, 1.42f * r},
             {0.16f * r, 0.3f * r, 0.3f * r});
        beak(o, {0.f, 1.05f * r, 1.8f * r}, 0.55f * r, 0.28f * r, BEAK);
        break;
    case MergeObjectLevel::goat:
        // Slate blue with a dark stripe down the back, pale horns swept back over it and long
        // ears out to the sides, a white beard under the chin.
        addLook(o, MeshKind::Sphere, GOAT_SLATE, {}, {d, 0.9f * d, 1.15f * d}, {}, 0.2f);
        addLook(o, MeshKind::Box, GOAT_STRIPE, {0.f, 0.85f * r, -0.2f * r}, {0.28f * r, 0.12f * r, 1.3f * r},
                {-8.f, 0.f, 0.f});
        addLook(o, MeshKind::Sphere, GOAT_SLATE, {0.f, 0.45f * r, 0.95f * r},
                {0.7f * r, 0.65f * r, 0.75f * r}, {}, 0.2f);
        pair(o, MeshKind::Cone, HORN, {0.22f * r, 1.f * r, 0.55f * r}, {0.2f * r, 0.8f * r, 0.2f * r},
             {-60.f, 0.f, -12.f}, 0.5f);
        pair(o, MeshKind::Sphere, GOAT_STRIPE, {0.62f * r, 0.55f * r, 0.85f * r},
             {0.6f * r, 0.12f * r, 0.24f * r}, {0.f, 25.f, -10.f});
        addLook(o, MeshKind::Cone, EYE_WHITE, {0.f, 0.05f * r, 1.35f * r}, {0.22f * r, 0.45f * r, 0.22f * r},
                {180.f, 0.f, 0.f});
        eyes(o, {0.f, 0.5f * r, 0.95f * r}, 0.45f * r);
        break;
    case MergeObjectLevel::pig:
        addLook(o, MeshKind::Sphere, PIG_PINK, {}, {d, 0.9f * d, 1.05f * d}, {}, 0.3f);
        // A big round snout with two nostrils, floppy ears and a curl of tail.
        addLook(o, MeshKind::Cylinder, PIG_SNOUT, {0.f, 0.1f * r, 1.f * r}, {0.55f * r, 0.14f * r, 0.55f * r},
                {80.f, 0.f, 0.f});
        pair(o, MeshKind::Sphere, BLACK, {0.1f * r, 0.12f * r, 1.08f * r}, glm::vec3(0.09f * r));
        pair(o, MeshKind::Cone, PIG_SNOUT, {0.48f * r, 0.85f * r, 0.42f * r}, {0.4f * r, 0.42f * r, 0.2f * r},
             {-45.f, 0.f, 30.f});
        addLook(o, MeshKind::Torus, PIG_SNOUT, {0.f, 0.6f * r, -1.f * r}, {0.3f * r, 0.5f * r, 0.3f * r},
                {70.f, 0.f, 0.f});
        eyes(o, {0.f, 0.3f * r, 0.3f * r}, 0.6f * r);
        break;
    case MergeObjectLevel::sheep:
        // Cream wool in lumps all over, and the black face and ears poking out in front.
        addLook(o, MeshKind::Sphere, WOOL, {}, glm::vec3(d), {}, 0.05f);
        for (int i = 0; i < 7; ++i) {
            const float angle = glm::radians(360.f / 7.f * static_cast<float>(i));
            addLook(o, MeshKind::Sphere, WOOL,
                    {0.62f * r * std::sin(angle), 0.5f * r, 0.62f * r * std::cos(angle) - 0.1f * r},
                    glm::vec3(0.72f * r), {}, 0.05f);
        }
        addLook(o, MeshKind::Sphere, WOOL, {0.f, 0.85f * r, -0.1f * r}, glm::vec3(0.8f * r), {}, 0.05f);
        addLook(o, MeshKind::Sphere, BLACK, {0.f, 0.35f * r, 1.f * r}, {0.55f * r, 0.55f * r, 0.62f * r}, {},
                0.3f);
        pair(o, MeshKind::Sphere, BLACK, {0.48f * r, 0.5f * r, 0.92f * r}, {0.42f * r, 0.12f * r, 0.2f * r},
             {0.f, -20.f, 0.f});
        eyes(o, {0.f, 0.3f * r, 1.f * r}, 0.32f * r, EYE_WHITE);
        break;
    case MergeObjectLevel::cow:
        addLook(o, MeshKind::Sphere, COW_WHITE, {}, {d, 0.9f * d, 1.1f * d}, {}, 0.2f);
        // Big black patches over the back, a pink muzzle, black ears and pale horns.
        addLook(o, MeshKind::Sphere, BLACK, {-0.35f * r, 0.68f * r, -0.3f * r},
                {0.75f * r, 0.3f * r, 0.85f * r}, {0.f, 20.f, 0.f});
        addLook(o, MeshKind::Sphere, BLACK, {0.4f * r, 0.7f * r, 0.35f * r}, {0.6f * r, 0.3f * r, 0.55f * r},
                {0.f, -30.f, 0.f});
        addLook(o, MeshKind::Sphere, BLACK, {0.5f * r, 0.45f * r, -0.6f * r},
                {0.45f * r, 0.3f * r, 0.4f * r});
        addLook(o, MeshKind::Sphere, PINK, {0.f, 0.05f * r, 1.05f * r}, {0.65f * r, 0.45f * r, 0.35f * r});
        pair(o, MeshKind::Sphere, BLACK, {0.62f * r, 0.7f * r, 0.7f * r}, {0.36f * r, 0.1f * r, 0.2f * r},
             {0.f, -15.f, 0.f});
        pair(o, MeshKind::Cone, HORN, {0.38f * r, 0.92f * r, 0.68f * r}, {0.15f * r, 0.38f * r, 0.15f * r},
             {0.f, 0.f, -40.f});
        eyes(o, {0.f, 0.4f * r, 0.55f * r}, 0.55f * r);
        break;
    }
}

// Gives the clip name that the builder passes to sound(). The return after the switch covers a
// value that matches no case.
const char* nativeSound(MergeObjectLevel kind) {
    switch (kind) {
    case MergeObjectLevel::egg:
        return "egg_crack";
    case MergeObjectLevel::hatchling:
        return "hatchling_peep";
    case MergeObjectLevel::chicken:
        return "chicken_cluck";
    case MergeObjectLevel::goose:
        return "goose_honk";
    case MergeObjectLevel::goat:
        return "goat_bleat";
    case MergeObjectLevel::pig:
        return "pig_oink";
    case MergeObjectLevel::sheep:
        return "sheep_baa";
    case MergeObjectLevel::cow:
        return "cow_moo";
    }
    return "egg_crack";
}

} // namespace

void registerAnimalTemplates() {
    // The cast counts on the kinds having the values 0 to 7. Another kind needs this bound, both
    // switches above and the farm's table of radii extended together.
    for (int k = 0; k < 8; ++k) {
        const auto kind = static_cast<MergeObjectLevel>(k);
        auto t = std::make_shared<engine::ObjectTemplate>();
        t->name = animalTraits(kind).name;
        t->tag = GameItems::MergeObject::TAG;
        // The kind is captured by value, because the callback runs long after this loop's variable
        // is gone.
        t->build = [kind](engine::SceneObject& o) {
            addAnimalBody(o, kind);
            auto& merge = o.addComponent<GameItems::MergeObject>();
            merge.objectLevelLevel = kind;
            merge.isDeployed = false;
            // Looked up while an animal is being built, not at registration, so the effect
            // templates may be registered after this function has run.
            merge.mergeEffectPrefab = templateAt(paths::MERGE_EFFECT);
            merge.shineEffectPrefab = templateAt(paths::SHINE_EFFECT);
            merge.nativeSounds = {sound(nativeSound(kind))};
            addAnimalLook(o, kind);
            // The body floats in the playing plane; its look stands on the ground below it.
            const float drop = animalTraits(kind).radius - playfield::PLAY_HEIGHT;
            // A mesh reaching r below the origin ends at height 0 once the origin floats at
            // PLAY_HEIGHT. With a radius of 0.5 and a plane at 0.6, drop is -0.1 and the bottom
            // moves from -0.5 to -0.6. The offset is added to, so this must run once per object.
            for (engine::MeshRenderer* look : o.getComponents<engine::MeshRenderer>()) {
                look->meshOffset.y += drop;
            }
            // A bred animal pops out of the grass (its meshes only: its scale sizes its body).
            auto& pop = o.addComponent<Effects::ScalePunch>();
            pop.target = Effects::ScalePunch::Target::Meshes;
            pop.shape = Effects::ScalePunch::Shape::PopIn;
            pop.amount = 0.3f;
            pop.duration = 0.4f;
            // The top of the grass as seen from the floating origin, so that the growth is
            // anchored at the ground and not at the body's centre.
            pop.pivot = {0.f, playfield::GROUND_TOP - playfield::PLAY_HEIGHT, 0.f};
        };
        // The farm's buildings look up the same path to borrow an animal's meshes.
        engine::Templates::add(animalTemplatePath(kind), std::move(t));
    }
}

} // namespace content
