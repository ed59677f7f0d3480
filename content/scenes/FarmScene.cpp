#include "content/kit/Looks.h"
#include "content/kit/Lookups.h"
#include "content/kit/Paths.h"
#include "content/kit/UiKit.h"
#include "content/scenes/FarmScreenUi.h"
#include "content/scenes/Scenes.h"
#include "content/templates/Templates.h"

#include "Scripts/Effects/Sounds/BgMusicSource.h"
#include "Scripts/Effects/Sounds/SoundSource.h"
#include "Scripts/Farm/CameraManager.h"
#include "Scripts/Farm/FarmCameraControl.h"
#include "Scripts/Farm/FarmManager.h"
#include "Scripts/Farm/FarmSection.h"
#include "Scripts/Farm/FarmSectionItem.h"
#include "Scripts/Farm/PhotoBooth.h"
#include "Scripts/Farm/RewardsProcessor.h"
#include "Scripts/Farm/SectionCelebration.h"
#include "Scripts/Farm/SectionFraming.h"
#include "Scripts/GameSystem/SequencePlayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/VirtualCamera.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Animator.h"
#include "engine/ui/PreviewWidget.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace content {

namespace {

using engine::Color;
using engine::MeshKind;
using engine::SceneObject;

const Color GRASS{0.47f, 0.74f, 0.32f};
const Color GRASS_LIGHT{0.55f, 0.8f, 0.36f};
const Color PATH{0.86f, 0.74f, 0.52f};
const Color BOARD{0.76f, 0.55f, 0.3f};
const Color BOARD_DARK{0.5f, 0.32f, 0.16f};

// One farm item: where it stands in its section, what it costs and what it pays.
struct ItemPlan {
    const char* name;
    int costStars;
    int eggsReward;
    glm::vec3 position; // in the section
    float yaw = 0.f;
    float scale = 1.f;
};

struct SectionPlan {
    const char* name;
    glm::vec3 centre;
    std::vector<ItemPlan> items; // in build order
    // What its camera looks at (from the centre) and from how far, so that the whole section
    // fits a portrait screen's width.
    glm::vec3 view{0.f};
    float distance = 14.f;
};

// The sections in the order the player builds them. Prices stay at one or two stars (one won
// level each), so the next item is never more than two levels away, and the whole farm costs a
// little less than the levels pay (one star a win), so a player who wins each level once finishes
// it whatever the order of the builds. The eggs an item pays are a thank-you, a level's kicks or
// two, so that eggs stay worth having and the egg shop is needed now and then.
const std::vector<SectionPlan>& farmLayout() {
    static const std::vector<SectionPlan> layout{
        {"Entrance",
         {0.f, 0.f, -13.f},
         {{"Gate", 0, 2, {0.f, 0.f, -1.5f}},
          {"FenceWest", 1, 1, {-3.f, 0.f, -1.5f}},
          {"FenceEast", 1, 1, {3.f, 0.f, -1.5f}},
          {"Mailbox", 1, 1, {2.3f, 0.f, -2.6f}, -20.f},
          {"FlowerBed", 1, 1, {-2.2f, 0.f, 1.2f}},
          {"Scarecrow", 1, 1, {2.4f, 0.f, 1.4f}, 15.f}},
         {0.f, 0.f, -1.6f},
         15.5f},
        {"HenHouse",
         {-8.f, 0.f, -3.f},
         {{"Coop", 2, 3, {0.f, 0.f, 1.6f}},
          {"HenRun", 1, 1, {0.f, 0.f, -0.6f}},
          {"Hen", 1, 1, {-0.8f, 0.f, -0.9f}},
          {"Chicks", 1, 1, {0.6f, 0.f, -1.1f}},
          {"Feeder", 1, 1, {0.5f, 0.f, 0.1f}},
          {"HayBales", 1, 1, {2.4f, 0.f, 1.6f}}}},
        {"Pond",
         {8.f, 0.f, -3.f},
         {{"Pond", 2, 3, {0.f, 0.f, 0.f}},
          {"Reeds", 1, 1, {-2.f, 0.f, 1.2f}, 20.f},
          {"LilyPads", 1, 1, {0.9f, 0.f, 0.5f}},
          {"Goose", 2, 3, {-0.5f, 0.04f, -0.3f}},
          {"Jetty", 2, 3, {1.6f, 0.f, -1.8f}, -15.f},
          {"GooseHouse", 2, 3, {2.f, 0.f, 2.3f}, -20.f}}},
        {"Pasture",
         {-8.f, 0.f, 9.f},
         {{"Paddock", 2, 3, {0.f, 0.f, 0.f}},
          {"OakTree", 1, 1, {-1.7f, 0.f, 1.6f}},
          {"Goat", 2, 3, {-0.9f, 0.f, -0.6f}},
          {"Sheep", 2, 3, {1.f, 0.f, -0.3f}},
          {"HayRack", 1, 1, {1.6f, 0.f, 1.6f}},
          {"WaterTrough", 1, 1, {0.f, 0.f, -1.8f}}}},
        {"Sty",
         {8.f, 0.f, 9.f},
         {{"PigSty", 2, 3, {0.f, 0.f, 1.2f}},
          {"MudPuddle", 1, 1, {-0.4f, 0.f, -1.f}},
          {"Pig", 2, 3, {-0.6f, 0.f, -0.8f}},
          {"Piglets", 2, 3, {0.9f, 0.f, -0.7f}},
          {"FeedSacks", 1, 1, {2.9f, 0.f, 1.7f}},
          {"AppleTree", 1, 1, {-2.9f, 0.f, 2.2f}}}},
        {"CowBarn",
         {0.f, 0.f, 19.f},
         {{"Barn", 2, 3, {0.f, 0.f, 1.f}},
          {"Cow", 2, 3, {-0.6f, 0.f, -2.f}},
          {"Silo", 2, 3, {2.9f, 0.f, 1.8f}},
          {"Well", 2, 3, {2.2f, 0.f, -2.f}},
          {"Tractor", 2, 3, {-2.6f, 0.f, -1.6f}, 30.f},
          {"Windmill", 2, 3, {-3.f, 0.f, 2.2f}, 15.f}},
         {0.f, 1.f, 0.3f},
         17.f},
        {"Meadow",
         {-8.f, 0.f, 30.f},
         {{"Beehives", 2, 3, {1.6f, 0.f, 1.5f}, -10.f},
          {"Lambs", 2, 3, {0.2f, 0.f, -0.8f}},
          {"Sunflowers", 1, 1, {-1.9f, 0.f, -1.6f}},
          {"PearTree", 2, 3, {-2.f, 0.f, 1.6f}},
          {"PlumTree", 2, 3, {0.1f, 0.f, 2.4f}},
          {"Bench", 1, 1, {2.2f, 0.f, -1.5f}, -20.f},
          {"Birdhouse", 1, 1, {-0.9f, 0.f, 0.4f}}}},
        {"Garden",
         {8.f, 0.f, 30.f},
         {{"VegetableBeds", 2, 3, {-0.6f, 0.f, -0.6f}},
          {"Greenhouse", 2, 3, {1.6f, 0.f, 1.7f}},
          {"GardenShed", 2, 3, {-2.2f, 0.f, 1.8f}, 10.f},
          {"Rooster", 2, 3, {2.4f, 0.f, -1.2f}},
          {"Geese", 1, 1, {0.8f, 0.f, -2.3f}},
          {"Pumpkins", 1, 1, {-2.6f, 0.f, -1.6f}},
          {"WheelBarrow", 1, 1, {0.f, 0.f, 1.f}, 35.f}}},
        {"Farmhouse",
         {0.f, 0.f, 41.f},
         {{"Farmhouse", 2, 3, {0.f, 0.f, 1.5f}},
          {"Calf", 2, 3, {-1.6f, 0.f, -1.8f}},
          {"TreeSwing", 2, 3, {-3.6f, 0.f, 1.f}},
          {"Kids", 2, 3, {1.5f, 0.f, -2.f}},
          {"PicnicTable", 1, 1, {3.5f, 0.f, -0.6f}, -15.f},
          {"Flagpole", 1, 1, {3.4f, 0.f, 2.4f}},
          {"WashingLine", 1, 1, {-0.2f, 0.f, -0.9f}}},
         {0.f, 1.f, 0.3f},
         17.f},
    };
    return layout;
}

// Grows from nothing past its size and settles back: an item coming into being.
void addEmerge(SceneObject& item) {
    const glm::vec3 rest = item.transform().localScale();
    auto& animator = item.addComponent<engine::Animator>();
    animator.restoreDefaults = [rest](SceneObject& o) { o.transform().setLocalScale(rest); };
    engine::AnimatorState emerge;
    emerge.name = "Emerge";
    emerge.length = 0.7f;
    emerge.sample = [rest](SceneObject& o, float t) {
        if (t >= 1.f) {
            o.transform().setLocalScale(rest);
            return;
        }
        float k;
        if (t < 0.6f) {
            const float u = t / 0.6f;
            k = 1.18f * (1.f - (1.f - u) * (1.f - u));
        } else {
            const float u = (t - 0.6f) / 0.4f;
            k = 1.18f - 0.18f * u * u * (3.f - 2.f * u);
        }
        // Taller than wide on the way up, so it springs out of the ground.
        const float stretch = 0.12f * std::sin(3.14159f * t);
        o.transform().setLocalScale(rest * glm::vec3(k, k + stretch, k));
    };
    animator.addState(std::move(emerge));
}

engine::VirtualCamera& virtualCamera(const char* name, SceneObject& parent, glm::vec3 position, float pitch,
                                     float fov) {
    SceneObject& o = object(name, &parent);
    o.transform().setPosition(position);
    o.transform().setEulerAngles({pitch, 0.f, 0.f});
    auto& camera = o.addComponent<engine::VirtualCamera>();
    camera.priority = 0;
    camera.fieldOfView = fov;
    return camera;
}

// A section seen from the front and above, all of it in a portrait screen's width.
engine::VirtualCamera& sectionCamera(const SectionPlan& plan, SceneObject& cameras) {
    const std::string name = std::string(plan.name) + "Camera";
    const glm::vec3 back = glm::vec3(0.f, 0.7071f, -0.7071f) * plan.distance;
    return virtualCamera(name.c_str(), cameras, plan.centre + plan.view + back, 45.f, 50.f);
}

void buildSection(const SectionPlan& plan, SceneObject& farm, SceneObject& cameras,
                  Farm::FarmManager& manager) {
    SceneObject& o = object(plan.name, &farm);
    o.transform().setPosition(plan.centre);
    auto& section = o.addComponent<Farm::FarmSection>();
    section.sectionName = plan.name;
    section.sectionCamera = engine::Ref<engine::VirtualCamera>(&sectionCamera(plan, cameras));
    for (const ItemPlan& item : plan.items) {
        std::shared_ptr<engine::ObjectTemplate> look = templateAt(farmItemTemplatePath(item.name));
        SceneObject& itemObject = engine::instantiate(*look, &o);
        itemObject.setName(item.name);
        itemObject.transform().setLocalPosition(item.position);
        itemObject.transform().setLocalEulerAngles({0.f, item.yaw, 0.f});
        itemObject.transform().setLocalScale(glm::vec3(item.scale));
        addEmerge(itemObject);
        auto& component = itemObject.addComponent<Farm::FarmSectionItem>();
        component.itemName = item.name;
        component.costStars = item.costStars;
        component.eggsReward = item.eggsReward;
        component.previewPrefabOverride = look;
        component.previewConfig.cameraDistance = -5.f;
        component.previewConfig.targetRotation = {20.f, 200.f, 0.f};
        section.starsToComplete += item.costStars;
        // Nothing is built until the save or the player says so, whoever made the game state first.
        itemObject.setActive(false);
    }
    manager.sectionSequence.push_back(engine::Ref<Farm::FarmSection>(&section));
}

void patch(SceneObject& ground, Color c, glm::vec3 at, glm::vec3 size, float yaw = 0.f) {
    addLook(ground, MeshKind::Cylinder, c, at, size, {0.f, yaw, 0.f}, 0.f);
}

void scenery(SceneObject& ground) {
    addLook(ground, MeshKind::Box, GRASS, {0.f, -0.5f, 4.f}, {110.f, 1.f, 150.f}, {}, 0.f);
    // Lighter meadow patches and the sandy paths between the sections.
    for (glm::vec3 at : {glm::vec3(-8.f, 0.005f, -3.f), glm::vec3(8.f, 0.005f, -3.f),
                         glm::vec3(-8.f, 0.005f, 9.f), glm::vec3(8.f, 0.005f, 9.f)}) {
        patch(ground, GRASS_LIGHT, at, {7.5f, 0.005f, 7.f});
    }
    patch(ground, GRASS_LIGHT, {0.f, 0.005f, 19.f}, {12.f, 0.005f, 9.f});
    for (glm::vec3 at : {glm::vec3(-8.f, 0.005f, 30.f), glm::vec3(8.f, 0.005f, 30.f)}) {
        patch(ground, GRASS_LIGHT, at, {7.5f, 0.005f, 7.f});
    }
    patch(ground, GRASS_LIGHT, {0.f, 0.005f, 41.f}, {12.f, 0.005f, 9.f});
    addLook(ground, MeshKind::Box, PATH, {0.f, 0.01f, 12.5f}, {2.2f, 0.02f, 51.f}, {}, 0.f);
    addLook(ground, MeshKind::Box, PATH, {0.f, 0.012f, -3.f}, {10.f, 0.02f, 1.6f}, {}, 0.f);
    addLook(ground, MeshKind::Box, PATH, {0.f, 0.012f, 9.f}, {10.f, 0.02f, 1.6f}, {}, 0.f);
    addLook(ground, MeshKind::Box, PATH, {0.f, 0.012f, 30.f}, {10.f, 0.02f, 1.6f}, {}, 0.f);
    addLook(ground, MeshKind::Cylinder, PATH, {0.f, 0.014f, 3.f}, {5.f, 0.01f, 5.f}, {}, 0.f);

    // A wood and hills around the farm, so its edges never show bare ground.
    const Color hill{0.42f, 0.68f, 0.3f};
    for (int i = 0; i < 9; ++i) {
        const float x = -32.f + 8.f * static_cast<float>(i);
        addLook(ground, MeshKind::Sphere, hill, {x, -2.f, 55.f + 3.f * static_cast<float>(i % 3)},
                {16.f, 9.f, 10.f}, {}, 0.f);
    }
    const Color leaves[] = {{0.28f, 0.58f, 0.24f}, {0.24f, 0.52f, 0.22f}, {0.34f, 0.64f, 0.28f}};
    const Color trunk{0.45f, 0.29f, 0.16f};
    int n = 0;
    for (float z = -22.f; z <= 50.f; z += 4.f) {
        for (float side : {-1.f, 1.f}) {
            const float x = side * (15.f + 2.5f * static_cast<float>((n * 7) % 3));
            const float s = 1.f + 0.25f * static_cast<float>((n * 5) % 3);
            addLook(ground, MeshKind::Cylinder, trunk, {x, 0.6f * s, z}, {0.35f * s, 0.6f * s, 0.35f * s});
            addLook(ground, MeshKind::Sphere, leaves[n % 3], {x, 1.9f * s, z}, glm::vec3(2.f * s), {}, 0.1f);
            ++n;
        }
    }
}

// The farm's name on an arch over the path behind the entrance: every entrance item stands in
// front of it from the farm's cameras, so the board never covers one, and it rises above the gate
// so that the name reads over it.
engine::WorldText& nameSign(SceneObject& parent) {
    SceneObject& sign = object("FarmNameSign", &parent);
    sign.transform().setPosition({0.f, 0.f, -9.2f});
    addLook(sign, MeshKind::Box, BOARD, {0.f, 1.45f, 0.f}, {4.4f, 1.f, 0.16f}, {15.f, 0.f, 0.f}, 0.1f);
    addLook(sign, MeshKind::Box, BOARD_DARK, {0.f, 1.45f, 0.02f}, {4.6f, 1.15f, 0.1f}, {15.f, 0.f, 0.f},
            0.1f);
    addLook(sign, MeshKind::Box, BOARD_DARK, {-1.9f, 0.6f, 0.1f}, {0.18f, 1.2f, 0.18f});
    addLook(sign, MeshKind::Box, BOARD_DARK, {1.9f, 0.6f, 0.1f}, {0.18f, 1.2f, 0.18f});
    SceneObject& textObject = object("FarmNameText", &sign);
    textObject.transform().setLocalPosition({0.f, 1.47f, -0.2f});
    auto& text = textObject.addComponent<engine::WorldText>();
    text.worldHeight = 0.55f;
    text.maxWorldWidth = 4.1f;
    text.color = {1.f, 0.97f, 0.85f, 1.f};
    text.outline = true;
    text.outlineColor = {0.3f, 0.18f, 0.08f, 1.f};
    return text;
}

SceneObject& farmCompleteSign(SceneObject& parent) {
    SceneObject& sign = object("FarmCompleteSign", &parent);
    sign.transform().setPosition({0.f, 0.f, 3.f});
    addLook(sign, MeshKind::Cylinder, BOARD_DARK, {0.f, 1.5f, 0.f}, {0.3f, 1.5f, 0.3f});
    addLook(sign, MeshKind::Box, Color(1.f, 0.8f, 0.25f), {0.f, 3.6f, 0.f}, {6.f, 1.6f, 0.2f},
            {40.f, 0.f, 0.f}, 0.4f);
    addLook(sign, MeshKind::Box, BOARD_DARK, {0.f, 3.6f, 0.05f}, {6.3f, 1.85f, 0.1f}, {40.f, 0.f, 0.f});
    SceneObject& textObject = object("FarmCompleteText", &sign);
    textObject.transform().setLocalPosition({0.f, 3.65f, -0.4f});
    auto& text = textObject.addComponent<engine::WorldText>();
    text.setText("Farm complete!");
    text.worldHeight = 0.9f;
    // Within the board (6 wide), with a rim of the board around the letters.
    text.maxWorldWidth = 5.2f;
    text.color = {1.f, 1.f, 1.f, 1.f};
    text.outline = true;
    text.outlineColor = {0.55f, 0.25f, 0.05f, 1.f};
    sign.setActive(false);
    return sign;
}

engine::CameraBrain& renderingCamera() {
    SceneObject& o = object("Main Camera");
    o.setTag("MainCamera");
    o.transform().setPosition({0.f, 40.f, -32.f});
    o.transform().setEulerAngles({50.f, 0.f, 0.f});
    auto& camera = o.addComponent<engine::Camera>();
    camera.fieldOfView = 46.f;
    camera.nearClipPlane = 0.5f;
    camera.farClipPlane = 200.f;
    camera.backgroundColor = Color(0.6f, 0.83f, 0.96f);
    auto& brain = o.addComponent<engine::CameraBrain>();
    brain.defaultBlendTime = 1.6f;
    return brain;
}

} // namespace

void buildFarmScene(engine::Scene&) {
    object("EventSystem").addComponent<engine::UiEventSystem>();

    SceneObject& sun = object("Directional Light");
    sun.transform().setEulerAngles({50.f, 60.f, 0.f});
    sun.addComponent<engine::Light>();
    engine::RenderSettings::ambientLight = Color(0.55f, 0.57f, 0.62f);
    engine::RenderSettings::shadowStrength = 0.4f;

    SceneObject& ground = object("Ground");
    scenery(ground);

    engine::CameraBrain& brain = renderingCamera();
    // After the brain on the same object: the player's look around goes on top of its framing.
    brain.sceneObject().addComponent<Farm::FarmCameraControl>().brain =
        engine::Ref<engine::CameraBrain>(&brain);
    SceneObject& cameraRig = object("Cameras");
    auto& cameraManager = cameraRig.addComponent<Farm::CameraManager>();
    cameraManager.cameraBrain = engine::Ref<engine::CameraBrain>(&brain);

    SceneObject& farm = object("Farm");
    farm.addComponent<GameSystem::SequencePlayer>();
    auto& sfx = farm.addComponent<engine::AudioSource>();
    sfx.setPlayOnAwake(false);
    farm.addComponent<Effects::Sounds::SoundSource>();
    auto& manager = farm.addComponent<Farm::FarmManager>();
    manager.sfxSource = engine::Ref<engine::AudioSource>(&sfx);
    manager.spawnEffect = sound("merge_chime");
    manager.itemSpawnEffectPrefab = templateAt(paths::FARM_SPAWN_EFFECT);
    for (const SectionPlan& plan : farmLayout()) {
        buildSection(plan, farm, cameraRig, manager);
    }
    // Each section's camera keeps what is built there in view (and the section before it while
    // there is hardly anything yet), whatever the window's shape.
    for (std::size_t i = 0; i < manager.sectionSequence.size(); ++i) {
        Farm::FarmSection* section = manager.sectionSequence[i].get();
        auto& framing = section->sectionCamera->sceneObject().addComponent<Farm::SectionFraming>();
        framing.section = manager.sectionSequence[i];
        if (i > 0) {
            framing.previous = manager.sectionSequence[i - 1];
        }
    }
    auto* entrance = farm.find("Entrance")->getComponent<Farm::FarmSection>();
    manager.entranceSection = engine::Ref<Farm::FarmSection>(entrance);
    manager.gate = engine::Ref<Farm::FarmSectionItem>(entrance->getItemByName("Gate"));
    manager.farmNameText = engine::Ref<engine::WorldText>(&nameSign(farm));
    // The name reads in the entrance's picture, whatever the window's shape, and at the start of
    // every later section, on the way from it to the new section.
    const engine::Ref<SceneObject> sign = farm.find("FarmNameSign")->ref();
    for (const engine::Ref<Farm::FarmSection>& section : manager.sectionSequence) {
        auto* framing = section->sectionCamera->getComponent<Farm::SectionFraming>();
        (section.get() == entrance ? framing->alsoFramed : framing->framedAtStart).push_back(sign);
    }
    manager.farmCompleteSign = farmCompleteSign(farm).ref();
    // The whole farm from high above its entrance, the gate clear of the farm screen's buttons: where
    // a new game starts and a finished farm rests.
    engine::VirtualCamera& overview = virtualCamera("FarmCamera", cameraRig, {0.f, 43.f, -27.f}, 58.f, 50.f);
    // It frames every built item and the name, whatever the window's shape.
    auto& wholeFarm = overview.sceneObject().addComponent<Farm::SectionFraming>();
    wholeFarm.section = manager.sectionSequence.back();
    wholeFarm.alsoSections.assign(manager.sectionSequence.begin(), manager.sectionSequence.end() - 1);
    wholeFarm.alsoFramed.push_back(sign);
    wholeFarm.alsoFramed.push_back(manager.farmCompleteSign);
    manager.farmCompleteCamera = engine::Ref<engine::VirtualCamera>(&overview);
    manager.gameStartCamera = engine::Ref<engine::VirtualCamera>(&overview);

    engine::Text& sectionMessage = buildFarmScreenUi(manager);

    // Gold stars over a finished section, a jingle and the news on the screen.
    SceneObject& party = object("SectionCelebration", &farm);
    auto& burst = addBurst(party, 60, 1.8f);
    burst.startLifetime = {1.f, 1.8f};
    burst.startSpeed = {5.f, 9.f};
    burst.startSize = {0.4f, 0.8f};
    burst.startColor = {Color(1.f, 0.85f, 0.25f), Color(1.f, 0.55f, 0.7f)};
    burst.shapeRadius = 2.5f;
    burst.drag = 1.8f;
    burst.gravityModifier = 0.4f;
    burst.texture = engine::ParticleTexture::Star;
    burst.additive = true;
    burst.colorOverLifetimeEnd = Color(1.f, 1.f, 1.f, 0.f);
    burst.sizeOverLifetimeEnd = 0.5f;
    auto& cheer = party.addComponent<engine::AudioSource>();
    cheer.setPlayOnAwake(false);
    party.addComponent<Effects::Sounds::SoundSource>();
    auto& celebration = party.addComponent<Farm::SectionCelebration>();
    celebration.burst = engine::Ref<engine::ParticleSystem>(&burst);
    celebration.source = engine::Ref<engine::AudioSource>(&cheer);
    celebration.jingle = sound("win_jingle");
    celebration.message = engine::Ref<engine::Text>(&sectionMessage);

    SceneObject& rewards = object("RewardsProcessor");
    rewards.addComponent<GameSystem::SequencePlayer>();
    rewards.addComponent<Farm::RewardsProcessor>();
    SceneObject& booth = object("PhotoBooth");
    booth.addComponent<engine::RectTransform>();
    booth.addComponent<engine::PreviewWidget>();
    booth.addComponent<Farm::PhotoBooth>();

    SceneObject& music = object("Music");
    auto& musicSource = music.addComponent<engine::AudioSource>();
    musicSource.setLoop(true);
    musicSource.setVolume(0.5f);
    musicSource.setPlayOnAwake(false);
    music.addComponent<Effects::Sounds::BgMusicSource>().playlist = sounds({"music_farm", "music_meadow"});
}

} // namespace content
