#include "content/kit/Looks.h"
#include "content/kit/Lookups.h"
#include "content/kit/Paths.h"
#include "content/kit/Playfield.h"
#include "content/templates/Templates.h"

#include "Scripts/GameItems/FoulObstacle.h"
#include "Scripts/GameItems/Obstacle.h"
#include "Scripts/GameItems/Portal.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

#include <cmath>
#include <functional>
#include <memory>

namespace content {

namespace {

using engine::Color;
using engine::MeshKind;
using GameSystem::MergeObjectLevel;
using GameSystem::ObstacleObjects;

const Color IRON{0.28f, 0.29f, 0.32f};
const Color STEEL{0.5f, 0.52f, 0.56f};
const Color ANVIL_IRON{0.16f, 0.17f, 0.2f};
const Color STEEL_FACE{0.56f, 0.58f, 0.63f};
const Color WOOD{0.55f, 0.36f, 0.18f};
const Color WOOD_LIGHT{0.78f, 0.6f, 0.38f};
const Color BARK{0.36f, 0.22f, 0.1f};
const Color HAY{0.93f, 0.8f, 0.35f};
const Color RUBBER{0.12f, 0.12f, 0.13f};
// Galvanised: a green can would vanish on the grass.
const Color TIN{0.68f, 0.73f, 0.78f};
const Color TWINE{0.62f, 0.34f, 0.18f};
const Color WATER{0.25f, 0.55f, 0.9f, 0.8f};

// What every obstacle has: its kind, the hit effect, its sounds and the kinds it destroys.
struct ObstacleSetup {
    bool foul = false;
    std::vector<std::string_view> hitSounds;
    std::vector<MergeObjectLevel> destroys;
    std::function<void(GameItems::Obstacle&)> extra;
};

GameItems::Obstacle& addObstacle(engine::SceneObject& o, ObstacleObjects kind, const ObstacleSetup& setup) {
    GameItems::Obstacle& obstacle =
        setup.foul ? o.addComponent<GameItems::FoulObstacle>() : o.addComponent<GameItems::Obstacle>();
    obstacle.obstacleObjectId = kind;
    obstacle.hitEffectPrefab = templateAt(paths::HIT_EFFECT);
    for (std::string_view name : setup.hitSounds) {
        obstacle.overrideAudioClips.push_back(sound(name));
    }
    obstacle.destroysMergeObjects = setup.destroys;
    if (setup.extra) {
        setup.extra(obstacle);
    }
    return obstacle;
}

template <class C> C& solid(engine::SceneObject& o, float bounciness, float friction) {
    auto& c = o.addComponent<C>();
    c.setBounciness(bounciness);
    c.setFriction(friction);
    return c;
}

// An upright round obstacle: a capsule standing on the ground, round in the playing plane.
engine::CapsuleCollider& upright(engine::SceneObject& o, float radius, float bounciness, float friction) {
    auto& c = solid<engine::CapsuleCollider>(o, bounciness, friction);
    c.setDirection(engine::CapsuleCollider::Y);
    c.setRadius(radius);
    c.setHeight(playfield::FENCE_HEIGHT + 2.f * radius);
    return c;
}

void add(ObstacleObjects kind, std::function<void(engine::SceneObject&)> build) {
    addTemplate(obstacleTemplatePath(kind), std::move(build));
}

// The ground is PLAY_HEIGHT below an obstacle's centre.
constexpr float FLOOR = playfield::GROUND_TOP - playfield::PLAY_HEIGHT;

void portal(ObstacleObjects kind, int id, int linkedId, Color color) {
    add(kind, [=](engine::SceneObject& o) {
        // A trigger volume (the portal turns it into one), wide enough for a cow, thin along the
        // portal's forward axis, which is the way animals leave its partner.
        auto& box = o.addComponent<engine::BoxCollider>();
        box.setSize({1.8f, playfield::FENCE_HEIGHT, 0.5f});
        addObstacle(o, kind, {false, {"hit_water"}, {}, {}});
        auto& p = o.addComponent<GameItems::Portal>();
        p.portalId = id;
        p.linkedPortalId = linkedId;
        addLook(o, MeshKind::Cylinder, color, {0.f, FLOOR + 0.05f, 0.f}, {1.8f, 0.05f, 1.8f});
        addLook(o, MeshKind::Torus, color * Color(0.7f, 0.7f, 0.7f), {0.f, FLOOR + 0.1f, 0.f},
                {1.9f, 1.f, 1.9f});
        // The arrow shows the way animals come out (the portal's backward axis, see teleportTo):
        // an animal kicked into one portal leaves the other one along its arrow.
        addLook(o, MeshKind::Cone, Color::white(), {0.f, FLOOR + 0.45f, -0.1f}, {0.7f, 0.8f, 0.1f},
                {-90.f, 0.f, 0.f});
    });
}

} // namespace

void registerObstacleTemplates() {
    using K = MergeObjectLevel;
    // Iron: eggs and hatchlings break on it, and hitting it is a foul.
    add(ObstacleObjects::anvil, [](engine::SceneObject& o) {
        solid<engine::BoxCollider>(o, 0.2f, 0.4f).setSize({1.2f, playfield::FENCE_HEIGHT, 0.7f});
        addObstacle(o, ObstacleObjects::anvil,
                    {true, {"hit_metal"}, {K::egg, K::hatchling}, [](GameItems::Obstacle& anvil) {
                         // An egg that breaks on it cracks rather than clangs, and leaves its shell.
                         anvil.objectLevelClipOverrides.set(K::egg, {sound("egg_crack")});
                         anvil.killEffectPrefab = templateAt(paths::SHELL_BREAK_EFFECT);
                     }});
        // Seen from above it has an anvil's outline: a wooden block under it, the square heel, the
        // polished face and the long pointed horn, black iron round a bright steel face.
        addLook(o, MeshKind::Cylinder, WOOD, {-0.05f, FLOOR + 0.15f, 0.f}, {1.15f, 0.15f, 0.8f}, {}, 0.1f);
        addLook(o, MeshKind::Cylinder, WOOD_LIGHT, {-0.05f, FLOOR + 0.31f, 0.f}, {1.f, 0.01f, 0.68f}, {},
                0.1f);
        addLook(o, MeshKind::Box, ANVIL_IRON, {-0.1f, FLOOR + 0.5f, 0.f}, {0.5f, 0.4f, 0.36f}, {}, 0.7f);
        addLook(o, MeshKind::Box, ANVIL_IRON, {-0.15f, FLOOR + 0.8f, 0.f}, {0.85f, 0.26f, 0.62f}, {}, 0.7f);
        addLook(o, MeshKind::Box, STEEL_FACE, {-0.17f, FLOOR + 0.935f, 0.f}, {0.7f, 0.02f, 0.44f}, {}, 0.5f);
        addLook(o, MeshKind::Box, ANVIL_IRON, {-0.4f, FLOOR + 0.945f, 0.12f}, {0.09f, 0.02f, 0.09f}, {},
                0.2f);
        addLook(o, MeshKind::Cone, ANVIL_IRON, {0.52f, FLOOR + 0.8f, 0.f}, {0.5f, 0.62f, 0.26f},
                {0.f, 0.f, -90.f}, 0.7f);
    });
    // Wooden barrels bounce animals back briskly.
    add(ObstacleObjects::barrel, [](engine::SceneObject& o) {
        upright(o, 0.5f, 0.6f, 0.3f);
        addObstacle(o, ObstacleObjects::barrel, {false, {"hit_wood"}, {}, {}});
        addLook(o, MeshKind::Cylinder, WOOD, {0.f, FLOOR + 0.6f, 0.f}, {1.f, 0.6f, 1.f});
        addLook(o, MeshKind::Torus, IRON, {0.f, FLOOR + 1.15f, 0.f}, {1.05f, 1.f, 1.05f});
        // The lid sits on the hoop, so that from above it is a wooden lid with an iron rim (a
        // tire is a black ring round bare grass).
        addLook(o, MeshKind::Cylinder, WOOD_LIGHT, {0.f, FLOOR + 1.31f, 0.f}, {0.88f, 0.02f, 0.88f});
        for (float x : {-0.15f, 0.15f}) {
            addLook(o, MeshKind::Box, WOOD, {x, FLOOR + 1.335f, 0.f}, {0.03f, 0.01f, 0.8f});
        }
    });
    // Hay swallows the motion: an animal stops dead against it.
    add(ObstacleObjects::haystack, [](engine::SceneObject& o) {
        solid<engine::BoxCollider>(o, 0.f, 1.f).setSize({1.6f, playfield::FENCE_HEIGHT, 1.1f});
        addObstacle(o, ObstacleObjects::haystack, {false, {"hit_hay"}, {}, {}});
        addLook(o, MeshKind::Box, HAY, {0.f, FLOOR + 0.45f, 0.f}, {1.6f, 0.9f, 1.1f}, {}, 0.05f);
        addLook(o, MeshKind::Box, HAY * Color(0.85f, 0.85f, 0.85f), {0.f, FLOOR + 0.92f, 0.f},
                {1.5f, 0.05f, 1.0f}, {}, 0.05f);
        // Two strings round the bale: a bale of hay, not a yellow crate.
        for (float x : {-0.4f, 0.4f}) {
            addLook(o, MeshKind::Box, TWINE, {x, FLOOR + 0.48f, 0.f}, {0.07f, 0.97f, 1.12f}, {}, 0.05f);
        }
    });
    // A tire lying flat: the bounciest thing on the farm.
    add(ObstacleObjects::tire, [](engine::SceneObject& o) {
        upright(o, 0.6f, 0.95f, 0.5f);
        addObstacle(o, ObstacleObjects::tire, {false, {"hit_rubber"}, {}, {}});
        addLook(o, MeshKind::Torus, RUBBER, {0.f, FLOOR + 0.2f, 0.f}, {1.2f, 1.3f, 1.2f}, {}, 0.4f);
    });
    // A log lying across the field; scaled along X in the layout to make it shorter or longer.
    add(ObstacleObjects::log, [](engine::SceneObject& o) {
        auto& c = solid<engine::CapsuleCollider>(o, 0.3f, 0.5f);
        c.setDirection(engine::CapsuleCollider::X);
        c.setRadius(0.35f);
        c.setHeight(3.f);
        addObstacle(o, ObstacleObjects::log, {false, {"hit_wood"}, {}, {}});
        addLook(o, MeshKind::Cylinder, WOOD, {0.f, FLOOR + 0.35f, 0.f}, {0.7f, 1.3f, 0.7f}, {0.f, 0.f, 90.f});
        // Bark ridges along it and a sawn-off branch: a log, not a plank.
        for (const float z : {-0.2f, 0.f, 0.2f}) {
            addLook(o, MeshKind::Box, BARK, {0.f, FLOOR + 0.35f + 0.34f * std::cos(z * 3.f), z},
                    {2.4f, 0.03f, 0.05f}, {}, 0.05f);
        }
        addLook(o, MeshKind::Cylinder, WOOD, {0.55f, FLOOR + 0.55f, 0.32f}, {0.22f, 0.15f, 0.22f},
                {-50.f, 0.f, 0.f});
        addLook(o, MeshKind::Cylinder, WOOD_LIGHT, {0.55f, FLOOR + 0.65f, 0.43f}, {0.18f, 0.01f, 0.18f},
                {-50.f, 0.f, 0.f});
        addLook(o, MeshKind::Cylinder, WOOD_LIGHT, {1.31f, FLOOR + 0.35f, 0.f}, {0.6f, 0.02f, 0.6f},
                {0.f, 0.f, 90.f});
        addLook(o, MeshKind::Cylinder, WOOD_LIGHT, {-1.31f, FLOOR + 0.35f, 0.f}, {0.6f, 0.02f, 0.6f},
                {0.f, 0.f, 90.f});
    });
    // A tin watering pot: a small, hard, round bumper.
    add(ObstacleObjects::wateringPot, [](engine::SceneObject& o) {
        upright(o, 0.4f, 0.3f, 0.3f);
        addObstacle(o, ObstacleObjects::wateringPot, {false, {"hit_metal"}, {}, {}});
        addLook(o, MeshKind::Cylinder, TIN, {0.f, FLOOR + 0.4f, 0.f}, {0.8f, 0.4f, 0.8f}, {}, 0.6f);
        addLook(o, MeshKind::Cylinder, TIN, {0.f, FLOOR + 0.6f, 0.55f}, {0.12f, 0.3f, 0.12f},
                {60.f, 0.f, 0.f}, 0.6f);
        addLook(o, MeshKind::Torus, TIN, {0.f, FLOOR + 0.85f, -0.1f}, {0.6f, 0.6f, 0.6f}, {90.f, 0.f, 0.f},
                0.6f);
        // The dark opening on top and the rose at the end of the spout.
        addLook(o, MeshKind::Cylinder, IRON, {0.f, FLOOR + 0.81f, 0.f}, {0.5f, 0.01f, 0.5f});
        addLook(o, MeshKind::Cylinder, STEEL, {0.f, FLOOR + 0.74f, 0.82f}, {0.24f, 0.04f, 0.24f},
                {60.f, 0.f, 0.f}, 0.6f);
    });
    // One unit of fence; the playfield's fences are stretched along X.
    add(ObstacleObjects::fence, [](engine::SceneObject& o) {
        solid<engine::BoxCollider>(o, playfield::tuning::FENCE_BOUNCINESS, 0.2f)
            .setSize({1.f, playfield::FENCE_HEIGHT, playfield::FENCE_THICKNESS});
        addObstacle(o, ObstacleObjects::fence, {false, {"hit_wood"}, {}, {}});
        addLook(o, MeshKind::Box, WOOD_LIGHT, {0.f, FLOOR + 0.35f, 0.f}, {1.f, 0.15f, 0.15f});
        addLook(o, MeshKind::Box, WOOD_LIGHT, {0.f, FLOOR + 0.75f, 0.f}, {1.f, 0.15f, 0.15f});
    });
    // Water: small animals drown in it (a foul); geese swim, the big ones wade through.
    add(ObstacleObjects::water, [](engine::SceneObject& o) {
        auto& box = o.addComponent<engine::BoxCollider>();
        box.setIsTrigger(true);
        box.setSize({1.f, playfield::FENCE_HEIGHT, 1.f});
        addObstacle(o, ObstacleObjects::water,
                    {true, {"hit_water"}, {K::egg, K::hatchling, K::chicken}, [](GameItems::Obstacle& water) {
                         for (K drowned : {K::egg, K::hatchling, K::chicken}) {
                             water.objectLevelClipOverrides.set(drowned, {sound("splash")});
                         }
                         water.killEffectPrefab = templateAt(paths::SINK_EFFECT);
                     }});
        addLook(o, MeshKind::Box, WATER, {0.f, FLOOR + 0.02f, 0.f}, {1.f, 0.04f, 1.f}, {}, 0.9f);
    });
    portal(ObstacleObjects::portalBlue, BLUE_PORTAL_ID, ORANGE_PORTAL_ID, Color(0.2f, 0.5f, 1.f));
    portal(ObstacleObjects::portalOrange, ORANGE_PORTAL_ID, BLUE_PORTAL_ID, Color(1.f, 0.55f, 0.1f));
}

} // namespace content
