/*
 * Makes the object templates for the merge animals and stores them under their animal paths. A
 * registering pass gives each kind a build callback, and the details of an animal come into being
 * when that callback runs on a new object: body, merge component, coloured primitive meshes, then
 * the pop-in. The meshes are laid out around the object's origin in multiples of the kind's
 * radius, so a changed radius rescales the whole figure. They have to be added before the step
 * that lowers them to the ground, because that step works on the renderers it finds on the object.
 */
#include "content/kit/Paths.h"
#include "content/kit/Lookups.h"
#include "content/kit/Looks.h"
#include "content/templates/Templates.h"
#include "content/kit/Playfield.h"

#include "Scripts/Effects/ScalePunch.h"
#include "Scripts/GameItems/MergeObject.h"

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

#include <memory>

namespace content {

namespace {

using engine::Color;
using engine::MeshKind;
using GameSystem::MergeObjectLevel;

// These are the colours that stay the same whatever the traits say; the body and accent colours
// come from animalTraits().
const Color EYE{0.08f, 0.08f, 0.1f};
const Color BEAK{1.f, 0.62f, 0.12f};
const Color PINK{0.96f, 0.62f, 0.66f};
const Color HORN{0.93f, 0.88f, 0.76f};
const Color DARK_HORN{0.42f, 0.36f, 0.3f};
const Color WING_GREY{0.72f, 0.75f, 0.8f};

// Two eyes on the front of a head of radius h centred at c (object space, facing +Z).
void eyes(engine::SceneObject& o, glm::vec3 c, float h) {
    // The size of a sphere is its full width, so an eye is 0.28 h across. Its centre lies
    // sqrt(0.45² + 0.35² + 0.8²) = 0.98 h from c, just under the head's surface, which leaves
    // about half of it showing.
    const float e = h * 0.28f;
    addLook(o, MeshKind::Sphere, EYE, c + glm::vec3(-0.45f * h, 0.35f * h, 0.8f * h), glm::vec3(e), {}, 0.8f);
    addLook(o, MeshKind::Sphere, EYE, c + glm::vec3(0.45f * h, 0.35f * h, 0.8f * h), glm::vec3(e), {}, 0.8f);
}

// A cone pointing forward (+Z) from p.
void beak(engine::SceneObject& o, glm::vec3 p, float length, float width, Color color) {
    // The scale applies before the turn: the cone's height is its y, and 90 degrees about x lays
    // that y along +Z. That is why length goes in the middle.
    addLook(o, MeshKind::Cone, color, p, glm::vec3(width, length, width), glm::vec3(90.f, 0.f, 0.f));
}

// Each kind is told apart at a glance from above: its size, its body colour and one or two
// features (a beak, a comb, horns, a snout, spots).
void addAnimalLook(engine::SceneObject& o, MergeObjectLevel kind) {
    // The switch below has no default, so a value outside its cases would add no mesh at all.
    const AnimalTraits& traits = animalTraits(kind);
    const float r = traits.radius;
    const float d = 2.f * r;
    switch (kind) {
    case MergeObjectLevel::egg:
        // Longest along z, so the egg lies on its side.
        addLook(o, MeshKind::Sphere, traits.body, {}, {d * 0.85f, d * 0.85f, d}, {}, 0.5f);
        addLook(o, MeshKind::Sphere, traits.accent, {0.1f * r, 0.75f * r, 0.2f * r}, glm::vec3(0.25f * r));
        addLook(o, MeshKind::Sphere, traits.accent, {-0.3f * r, 0.6f * r, -0.35f * r}, glm::vec3(0.2f * r));
        break;
    case MergeObjectLevel::hatchling:
        addLook(o, MeshKind::Sphere, traits.body, {}, glm::vec3(d), {}, 0.3f);
        beak(o, {0.f, 0.1f * r, 1.05f * r}, 0.35f * r, 0.3f * r, traits.accent);
        // There is no separate head here; the centre and radius are chosen so that the eyes land
        // on the body. They come out at (0.36, 0.48, 0.84) r, which is 1.03 r from the origin.
        eyes(o, {0.f, 0.2f * r, 0.2f * r}, 0.8f * r);
        break;
    case MergeObjectLevel::chicken:
        // A red comb on the crown and a red wattle under the beak: the white bird with red.
        addLook(o, MeshKind::Sphere, traits.body, {}, glm::vec3(d), {}, 0.3f);
        addLook(o, MeshKind::Box, traits.accent, {0.f, 0.95f * r, 0.4f * r},
                {0.24f * r, 0.35f * r, 0.6f * r});
        addLook(o, MeshKind::Sphere, traits.accent, {0.f, 0.05f * r, 1.f * r}, glm::vec3(0.25f * r));
        beak(o, {0.f, 0.25f * r, 1.05f * r}, 0.35f * r, 0.25f * r, BEAK);
        eyes(o, {0.f, 0.35f * r, 0.25f * r}, 0.75f * r);
        break;
    case MergeObjectLevel::goose:
        // Unlike the chicken, its head sits out in front of the body on a long neck, with grey
        // wings along its sides and a long orange bill.
        addLook(o, MeshKind::Sphere, traits.body, {}, {d, 0.9f * d, 1.1f * d}, {}, 0.3f);
        // The side factor mirrors both the x offset and the yaw, so the two wings splay by the
        // same 8 degrees.
        for (float side : {-1.f, 1.f}) {
            addLook(o, MeshKind::Sphere, WING_GREY, {side * 0.55f * r, 0.45f * r, -0.15f * r},
                    {0.55f * r, 0.5f * r, 1.3f * r}, {0.f, side * 8.f, 0.f}, 0.2f);
        }
        // A positive turn about x tips the top of the neck towards +Z, leading from the body to
        // the head at 1.3 r.
        addLook(o, MeshKind::Capsule, traits.body, {0.f, 0.8f * r, 0.95f * r},
                {0.34f * r, 0.5f * r, 0.34f * r}, {40.f, 0.f, 0.f});
        addLook(o, MeshKind::Sphere, traits.body, {0.f, 1.1f * r, 1.3f * r}, glm::vec3(0.62f * r), {}, 0.3f);
        beak(o, {0.f, 1.05f * r, 1.72f * r}, 0.5f * r, 0.24f * r, traits.accent);
        // Same centre as the head and half its 0.62 r width; move the head and this line has to
        // follow.
        eyes(o, {0.f, 1.1f * r, 1.3f * r}, 0.31f * r);
        break;
    case MergeObjectLevel::goat:
        // Dark horns swept back and ears sticking out sideways.
        addLook(o, MeshKind::Sphere, traits.body, {}, {d, 0.9f * d, 1.1f * d}, {}, 0.2f);
        // The negative x turn sweeps the horn back, and the opposite z turns of the pair lean them
        // apart.
        addLook(o, MeshKind::Cone, DARK_HORN, {-0.3f * r, 0.95f * r, 0.45f * r},
                {0.22f * r, 0.65f * r, 0.22f * r}, {-35.f, 0.f, 15.f});
        addLook(o, MeshKind::Cone, DARK_HORN, {0.3f * r, 0.95f * r, 0.45f * r},
                {0.22f * r, 0.65f * r, 0.22f * r}, {-35.f, 0.f, -15.f});
        // The outer end of either ear droops by 15 degrees, since the roll changes sign together
        // with the side.
        for (float side : {-1.f, 1.f}) {
            addLook(o, MeshKind::Sphere, traits.accent, {side * 0.85f * r, 0.55f * r, 0.5f * r},
                    {0.55f * r, 0.14f * r, 0.28f * r}, {0.f, 0.f, side * -15.f});
        }
        // Half a turn about x points the cone's tip down, as a beard under the chin.
        addLook(o, MeshKind::Cone, traits.accent, {0.f, -0.2f * r, 1.05f * r}, {0.2f * r, 0.4f * r, 0.2f * r},
                {180.f, 0.f, 0.f});
        eyes(o, {0.f, 0.3f * r, 0.35f * r}, 0.7f * r);
        break;
    case MergeObjectLevel::pig:
        addLook(o, MeshKind::Sphere, traits.body, {}, {d, 0.9f * d, 1.05f * d}, {}, 0.3f);
        addLook(o, MeshKind::Cylinder, traits.accent, {0.f, 0.f, 1.f * r}, {0.45f * r, 0.1f * r, 0.45f * r},
                {90.f, 0.f, 0.f});
        addLook(o, MeshKind::Cone, traits.accent, {-0.45f * r, 0.85f * r, 0.35f * r}, glm::vec3(0.3f * r),
                {-20.f, 0.f, 20.f});
        addLook(o, MeshKind::Cone, traits.accent, {0.45f * r, 0.85f * r, 0.35f * r}, glm::vec3(0.3f * r),
                {-20.f, 0.f, -20.f});
        eyes(o, {0.f, 0.3f * r, 0.3f * r}, 0.6f * r);
        break;
    case MergeObjectLevel::sheep:
        addLook(o, MeshKind::Sphere, traits.body, {}, glm::vec3(d), {}, 0.05f);
        // The low bit of i picks the x side and the next one the z side, so 0 to 3 cover the four
        // corners. The lumps share the body's colour and merge with it into one fleece.
        for (int i = 0; i < 4; ++i) {
            const float x = (i % 2 ? 0.45f : -0.45f) * r;
            const float z = (i / 2 ? 0.4f : -0.4f) * r;
            addLook(o, MeshKind::Sphere, traits.body, {x, 0.45f * r, z}, glm::vec3(0.8f * r), {}, 0.05f);
        }
        addLook(o, MeshKind::Sphere, traits.accent, {0.f, 0.25f * r, 0.95f * r},
                {0.5f * r, 0.5f * r, 0.55f * r});
        // The radius of 0.3 r is a little more than the face's half-width of 0.25 r, so the eyes
        // stand out from it.
        eyes(o, {0.f, 0.25f * r, 0.95f * r}, 0.3f * r);
        break;
    case MergeObjectLevel::cow:
        addLook(o, MeshKind::Sphere, traits.body, {}, {d, 0.9f * d, 1.1f * d}, {}, 0.2f);
        // Flattened spheres sunk into the back, leaving a patch of their upper side in view.
        // Unequal places and sizes keep the markings irregular.
        addLook(o, MeshKind::Sphere, traits.accent, {-0.4f * r, 0.7f * r, -0.2f * r},
                {0.6f * r, 0.2f * r, 0.7f * r});
        addLook(o, MeshKind::Sphere, traits.accent, {0.35f * r, 0.75f * r, 0.35f * r},
                {0.5f * r, 0.2f * r, 0.45f * r});
        addLook(o, MeshKind::Sphere, PINK, {0.f, 0.f, 1.05f * r}, {0.55f * r, 0.4f * r, 0.3f * r});
        addLook(o, MeshKind::Cone, HORN, {-0.4f * r, 0.9f * r, 0.6f * r}, {0.15f * r, 0.35f * r, 0.15f * r},
                {0.f, 0.f, 40.f});
        addLook(o, MeshKind::Cone, HORN, {0.4f * r, 0.9f * r, 0.6f * r}, {0.15f * r, 0.35f * r, 0.15f * r},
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
