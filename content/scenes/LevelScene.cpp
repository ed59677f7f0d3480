#include "Scripts/Ui/ControlsHint.h"
#include "Scripts/Ui/HideAfterFirstRelease.h"
#include "Scripts/Ui/ObstacleHints.h"
#include "content/kit/Looks.h"
#include "content/kit/Lookups.h"
#include "content/kit/Paths.h"
#include "content/kit/Playfield.h"
#include "content/kit/UiKit.h"
#include "content/scenes/Scenes.h"
#include "content/windows/TeachingWindows.h"
#include "content/windows/Windows.h"
#include "engine/ui/RowLayout.h"
#include "engine/ui/ScreenShapeSwitch.h"

#include "Scripts/Effects/CameraShake.h"
#include "Scripts/Effects/FloatingText.h"
#include "Scripts/Effects/KickFeedback.h"
#include "Scripts/Effects/MistakeFeedback.h"
#include "Scripts/Effects/ScalePunch.h"
#include "Scripts/Effects/Sounds/BgMusicSource.h"
#include "Scripts/Effects/Sounds/SoundSource.h"
#include "Scripts/GameItems/LauncherController.h"
#include "Scripts/GameSystem/CameraFitter.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/GameProcessor.h"
#include "Scripts/GameSystem/GoalProcessor.h"
#include "Scripts/GameSystem/Level/LevelManager.h"
#include "Scripts/GameSystem/SequencePlayer.h"
#include "Scripts/GameSystem/Trajectory.h"
#include "Scripts/GameSystem/TrajectoryPath.h"
#include "Scripts/MergeObjectProvider.h"
#include "Scripts/ObstacleProvider.h"
#include "Scripts/Tutorial/TrajectoryHelper.h"
#include "Scripts/Ui/Tutorial.h"
#include "Scripts/Ui/Widgets/BesideField.h"
#include "Scripts/Ui/Widgets/EggCounter.h"
#include "Scripts/Ui/Widgets/LevelLabel.h"
#include "Scripts/Ui/Widgets/LevelTimer.h"
#include "Scripts/Ui/Widgets/MergeInfoBlock.h"
#include "Scripts/Ui/Widgets/NextAnimal.h"
#include "Scripts/Ui/Windows/Modal/ModalWindowUnderlay.h"

#include "_Packages/Quillfen/DemoMode/Scripts/DemoTouch.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PreviewWidget.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

namespace content {

namespace {

using engine::Color;
using engine::MeshKind;
using engine::SceneObject;
using GameSystem::MergeObjectLevel;
using GameSystem::ObstacleObjects;
namespace pf = playfield;

const Color GRASS{0.45f, 0.72f, 0.3f};
const Color GRASS_DARK{0.4f, 0.66f, 0.27f};

// The heads-up bar, in canvas units from the top: the labels' row, then the goal counters'.
constexpr float HUD_TOP_BAR = 120.f;
constexpr float HUD_GOALS_TOP = HUD_TOP_BAR;
constexpr float HUD_GOALS_HEIGHT = 230.f;
constexpr float HUD_BOTTOM = HUD_GOALS_TOP + HUD_GOALS_HEIGHT + 10.f;
// The merge hint hangs below the goal counters on the first levels, while a new player learns
// that two of a kind make the next kind: it shows the merge that makes the level's first goal.
constexpr int LEVELS_WITH_MERGE_HINT = 3;
constexpr float MERGE_HINT_HEIGHT = 160.f;

// A landscape window of 16:10 or wider has room beside the field (about 600 canvas units on
// each side): the goal counters and the merge hint go to the left under the level label, and only
// the labels' row stays above the field. Narrower windows keep them above the field. The layout
// follows the window's shape while the level runs.
constexpr float WIDE_ASPECT = 1.6f;
constexpr float WIDE_COLUMN_LEFT = 40.f;
constexpr float WIDE_COLUMN_WIDTH = 620.f;
constexpr float GOALS_BAR_WIDTH = 900.f;
constexpr float GOAL_COLUMN_STEP = 215.f;
// The pause button sits in the top bar's left corner, where it covers no part of the field in
// any window shape (at the bottom it covered the field's corner on phones); the level label
// follows it.
constexpr float PAUSE_BUTTON_SIZE = 120.f;
constexpr float PAUSE_BUTTON_MARGIN = 24.f;
constexpr float LEVEL_LABEL_LEFT = PAUSE_BUTTON_MARGIN + PAUSE_BUTTON_SIZE + 20.f;
// The field's outer edges (the fences' far sides), which the HUD keeps close to in wide windows.
constexpr float FIELD_OUTER_HALF_WIDTH = pf::HALF_WIDTH + pf::FENCE_THICKNESS;

// Pins a HUD element below the top bar: centred over the field, or in the left column.
void pinBelowTopBar(engine::RectTransform& rt, float top, bool wide) {
    const glm::vec2 corner = wide ? glm::vec2(0.f, 1.f) : glm::vec2(0.5f, 1.f);
    rt.setAnchorMin(corner);
    rt.setAnchorMax(corner);
    rt.setPivot(corner);
    rt.setAnchoredPosition({wide ? WIDE_COLUMN_LEFT : 0.f, -top});
}

SceneObject& placeObstacle(ObstacleObjects kind, SceneObject& level, const char* name, glm::vec3 position,
                           float yaw, glm::vec3 scale) {
    SceneObject& o = engine::instantiate(*templateAt(obstacleTemplatePath(kind)), &level);
    o.setName(name);
    o.transform().setPosition(position);
    o.transform().setEulerAngles({0.f, yaw, 0.f});
    o.transform().setLocalScale(scale);
    return o;
}

// The ground, the fences around it and the water along the top: these belong to the scene and
// stay when a level's layout is cleared. They hang under the level manager like every obstacle.
void buildPlayfield(SceneObject& level) {
    SceneObject& ground = object("Ground", &level);
    ground.transform().setPosition({0.f, pf::GROUND_TOP - 0.5f, 0.f});
    const float width = 2.f * (pf::HALF_WIDTH + pf::FENCE_THICKNESS);
    const float depth = 2.f * (pf::HALF_DEPTH + pf::FENCE_THICKNESS);
    addLook(ground, MeshKind::Box, GRASS, {}, {width, 1.f, depth}, {}, 0.f);
    // Mown stripes across the field, so that motion reads against the ground.
    for (int i = 0; i < 9; ++i) {
        const float z = -pf::HALF_DEPTH + 1.f + 2.f * static_cast<float>(i);
        addLook(ground, MeshKind::Box, GRASS_DARK, {0.f, 0.505f, z}, {2.f * pf::HALF_WIDTH, 0.01f, 1.f}, {},
                0.f);
    }

    const float t = pf::FENCE_THICKNESS;
    const float y = pf::PLAY_HEIGHT;
    const float sideLength = depth;
    const float endLength = 2.f * pf::HALF_WIDTH;
    placeObstacle(ObstacleObjects::fence, level, "FenceLeft", {-pf::HALF_WIDTH - t / 2.f, y, 0.f}, 90.f,
                  {sideLength, 1.f, 1.f});
    placeObstacle(ObstacleObjects::fence, level, "FenceRight", {pf::HALF_WIDTH + t / 2.f, y, 0.f}, 90.f,
                  {sideLength, 1.f, 1.f});
    placeObstacle(ObstacleObjects::fence, level, "FenceTop", {0.f, y, pf::HALF_DEPTH + t / 2.f}, 0.f,
                  {endLength, 1.f, 1.f});
    placeObstacle(ObstacleObjects::fence, level, "FenceBottom", {0.f, y, -pf::HALF_DEPTH - t / 2.f}, 0.f,
                  {endLength, 1.f, 1.f});
    const float waterDepth = pf::HALF_DEPTH - pf::WATER_NEAR_Z;
    placeObstacle(ObstacleObjects::water, level, "Water", {0.f, y, (pf::HALF_DEPTH + pf::WATER_NEAR_Z) / 2.f},
                  0.f, {endLength, 1.f, waterDepth});
}

// The farm around the field, for the windows wider than the field (landscape, full screen) and
// the margins of the others: a meadow to the horizon with a barn and a silo, trees, bushes, bales,
// a path and flowers. Looks only, out of the physics and out of the camera's framing (which
// follows the field's ground).
void buildScenery() {
    SceneObject& scenery = object("Scenery");
    const float ground = pf::GROUND_TOP;
    // A sun-dried pasture, yellower than the mown field, so that the field stands out from it.
    const Color meadow{0.6f, 0.66f, 0.34f};
    const Color leaves{0.2f, 0.42f, 0.3f};
    const Color leavesLight{0.3f, 0.5f, 0.36f};
    const Color bark{0.35f, 0.28f, 0.22f};
    const Color barnRed{0.72f, 0.2f, 0.16f};
    const Color roof{0.42f, 0.4f, 0.4f};
    const Color path{0.66f, 0.58f, 0.45f};
    const Color hay{0.8f, 0.72f, 0.2f};
    addLook(scenery, MeshKind::Box, meadow, {0.f, ground - 0.52f, 0.f}, {160.f, 1.f, 80.f}, {}, 0.f);
    // Mown rows in the meadow, fainter than the field's stripes.
    for (int i = 0; i < 12; ++i) {
        const float z = -22.f + 4.f * static_cast<float>(i);
        for (const float side : {-1.f, 1.f}) {
            addLook(scenery, MeshKind::Box, meadow * Color(0.94f, 0.96f, 0.92f),
                    {side * 26.f, ground - 0.015f, z}, {36.f, 0.01f, 1.6f}, {}, 0.f);
        }
    }
    // A dirt path from the bottom fence out to the barn on the left.
    addLook(scenery, MeshKind::Box, path, {-9.f, ground - 0.01f, -10.6f}, {12.f, 0.02f, 1.4f}, {}, 0.f);
    addLook(scenery, MeshKind::Box, path, {-15.f, ground - 0.01f, -4.f}, {1.4f, 0.02f, 14.f}, {}, 0.f);

    SceneObject& barn = object("Barn", &scenery);
    barn.transform().setPosition({-15.f, ground, 4.5f});
    addLook(barn, MeshKind::Box, barnRed, {0.f, 1.5f, 0.f}, {6.f, 3.f, 5.f}, {}, 0.1f);
    // A pitched roof: two slabs meeting along the ridge.
    addLook(barn, MeshKind::Box, roof, {-1.6f, 3.5f, 0.f}, {3.6f, 0.25f, 5.6f}, {0.f, 0.f, 32.f}, 0.3f);
    addLook(barn, MeshKind::Box, roof, {1.6f, 3.5f, 0.f}, {3.6f, 0.25f, 5.6f}, {0.f, 0.f, -32.f}, 0.3f);
    addLook(barn, MeshKind::Box, Color::white(), {0.f, 1.2f, -2.52f}, {2.2f, 2.4f, 0.05f}, {}, 0.1f);
    addLook(barn, MeshKind::Box, barnRed * Color(0.8f, 0.8f, 0.8f), {0.f, 1.2f, -2.55f}, {1.9f, 2.1f, 0.05f},
            {}, 0.1f);
    SceneObject& silo = object("Silo", &scenery);
    silo.transform().setPosition({-10.8f, ground, 7.5f});
    addLook(silo, MeshKind::Cylinder, Color(0.75f, 0.77f, 0.8f), {0.f, 2.5f, 0.f}, {2.4f, 2.5f, 2.4f}, {},
            0.5f);
    addLook(silo, MeshKind::Sphere, Color(0.6f, 0.62f, 0.66f), {0.f, 5.f, 0.f}, {2.4f, 1.6f, 2.4f}, {}, 0.6f);

    struct Tree {
        float x, z, size;
    };
    for (const Tree t :
         {Tree{-8.5f, -6.5f, 1.f}, Tree{-9.f, 0.5f, 1.2f}, Tree{-20.f, -9.f, 1.5f}, Tree{-21.f, 9.f, 1.4f},
          Tree{9.f, 3.f, 1.f}, Tree{8.5f, -4.f, 1.2f}, Tree{17.f, -8.f, 1.6f}, Tree{19.f, 5.f, 1.5f},
          Tree{25.f, -1.f, 1.7f}, Tree{-26.f, 2.f, 1.6f}, Tree{12.f, -11.f, 1.1f}}) {
        SceneObject& tree = object("Tree", &scenery);
        tree.transform().setPosition({t.x, ground, t.z});
        const float k = t.size;
        addLook(tree, MeshKind::Cylinder, bark, {0.f, 0.8f * k, 0.f}, {0.35f * k, 0.8f * k, 0.35f * k}, {},
                0.f);
        addLook(tree, MeshKind::Sphere, leaves, {0.f, 2.f * k, 0.f}, glm::vec3(2.f * k), {}, 0.1f);
        addLook(tree, MeshKind::Sphere, leavesLight, {-0.35f * k, 2.5f * k, -0.3f * k}, glm::vec3(1.2f * k),
                {}, 0.1f);
    }
    struct Spot {
        float x, z;
    };
    for (const Spot b : {Spot{-7.f, 3.f}, Spot{-7.4f, -2.f}, Spot{7.2f, 5.5f}, Spot{7.f, -8.5f},
                         Spot{13.f, 4.f}, Spot{-12.f, -7.5f}}) {
        addLook(scenery, MeshKind::Sphere, leavesLight, {b.x, ground + 0.4f, b.z}, {1.6f, 0.9f, 1.3f}, {},
                0.1f);
        addLook(scenery, MeshKind::Sphere, leaves, {b.x + 0.6f, ground + 0.3f, b.z - 0.4f}, {1.1f, 0.7f, 1.f},
                {}, 0.1f);
    }
    // Round bales standing in the meadow, right of the field.
    for (const Spot h : {Spot{11.5f, -5.f}, Spot{13.3f, -5.6f}, Spot{12.4f, -3.6f}, Spot{21.f, 10.f}}) {
        addLook(scenery, MeshKind::Cylinder, hay, {h.x, ground + 0.6f, h.z}, {1.5f, 0.6f, 1.5f}, {}, 0.05f);
        addLook(scenery, MeshKind::Torus, hay * Color(0.82f, 0.8f, 0.75f), {h.x, ground + 1.2f, h.z},
                {0.9f, 0.2f, 0.9f}, {}, 0.05f);
    }
    // Flowers in the grass: small dots of colour.
    const Color petals[] = {Color(1.f, 1.f, 1.f), Color(1.f, 0.85f, 0.2f), Color(0.95f, 0.45f, 0.6f),
                            Color(0.85f, 0.62f, 1.f)};
    for (int i = 0; i < 28; ++i) {
        // A fixed scatter (no random source: the scene is the same every time).
        const float side = i % 2 ? 1.f : -1.f;
        const float x = side * (6.6f + std::fmod(static_cast<float>(i) * 3.7f, 14.f));
        const float z = -11.f + std::fmod(static_cast<float>(i) * 5.3f, 23.f);
        addLook(scenery, MeshKind::Sphere, petals[i % 4], {x, ground + 0.1f, z}, glm::vec3(0.35f), {}, 0.3f);
    }
    // The sun's shadow map is fitted to what casts shadows: the scenery stays out of it, so the
    // field's own shadows keep their sharpness.
    for (engine::MeshRenderer* look : scenery.getComponentsInChildren<engine::MeshRenderer>(true)) {
        look->castShadows = false;
    }
}

void fillProviders(MergeObjectProvider& animals, ObstacleProvider& obstacles) {
    for (int k = 0; k <= static_cast<int>(MergeObjectLevel::cow); ++k) {
        const auto kind = static_cast<MergeObjectLevel>(k);
        animals.objectsPrefabs.set(kind, templateAt(animalTemplatePath(kind)));
    }
    for (int k = 0; k <= static_cast<int>(ObstacleObjects::portalOrange); ++k) {
        const auto kind = static_cast<ObstacleObjects>(k);
        obstacles.objectsPrefabs.set(kind, templateAt(obstacleTemplatePath(kind)));
    }
}

// What the aiming line learns from the physics: where the animal first touches (a ring of its
// size) and, off a solid thing, a dotted bounce. Hidden with the line.
void addAimPreview(SceneObject& aim, engine::LineRenderer& line) {
    SceneObject& bounceObject = object("Bounce", &aim);
    auto& bounce = bounceObject.addComponent<engine::LineRenderer>();
    bounce.useWorldSpace = true;
    bounce.setPositions({{0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}});
    bounce.startWidth = 0.3f;
    bounce.endWidth = 0.14f;
    bounce.material().texture = engine::LineTexture::Dots;
    bounce.material().mainTextureScale = {2.f, 1.f};
    bounce.setEnabled(false);
    bounceObject.addComponent<GameSystem::Trajectory>();
    auto& bouncePulse = bounceObject.addComponent<Tutorial::TrajectoryHelper>();
    bouncePulse.materialColor = engine::Color32(255, 246, 200, 0);
    bouncePulse.minAlpha = 110;
    bouncePulse.maxAlpha = 230;

    SceneObject& ringObject = object("Touch", &aim);
    // A ghost of the animal's footprint on the grass under its centre; the path scales it to the
    // animal's radius.
    auto& ring =
        ringObject.addComponent<engine::MeshRenderer>(MeshKind::Cylinder, Color(1.f, 1.f, 1.f, 0.6f));
    ring.meshOffset = {0.f, pf::GROUND_TOP - pf::PLAY_HEIGHT + 0.03f, 0.f};
    ring.meshScale = {2.f, 0.02f, 2.f};
    ring.castShadows = false;
    ring.setEnabled(false);

    auto& path = aim.addComponent<GameSystem::TrajectoryPath>();
    path.line = engine::Ref<engine::LineRenderer>(&line);
    path.bounceLine = engine::Ref<engine::LineRenderer>(&bounce);
    path.marker = engine::Ref<engine::MeshRenderer>(&ring);
}

GameItems::LauncherController& buildLauncher() {
    SceneObject& launcher = object("Launcher");
    launcher.transform().setPosition(pf::LAUNCHER_POSITION);
    const float floor = pf::GROUND_TOP - pf::PLAY_HEIGHT;
    addLook(launcher, MeshKind::Cylinder, Color(0.55f, 0.36f, 0.18f), {0.f, floor + 0.1f, 0.f},
            {1.6f, 0.1f, 1.6f});
    addLook(launcher, MeshKind::Box, Color(0.85f, 0.2f, 0.15f), {0.f, floor + 0.25f, -0.55f},
            {0.5f, 0.3f, 0.4f});
    addLook(launcher, MeshKind::Cone, Color(1.f, 1.f, 1.f, 0.8f), {0.f, floor + 0.2f, 1.1f},
            {0.4f, 0.4f, 0.1f}, {90.f, 0.f, 0.f});
    auto& audio = launcher.addComponent<engine::AudioSource>();
    audio.setPlayOnAwake(false);
    launcher.addComponent<Effects::Sounds::SoundSource>();

    // The aiming line runs ahead of the launcher and turns with it; shown while a touch lasts.
    SceneObject& aim = object("Trajectory", &launcher);
    auto& line = aim.addComponent<engine::LineRenderer>();
    line.useWorldSpace = false;
    line.setPositions({{0.f, 0.f, 0.6f}, {0.f, 0.f, 7.f}});
    line.startWidth = 0.3f;
    line.endWidth = 0.08f;
    line.setEnabled(false);
    aim.addComponent<GameSystem::Trajectory>();
    auto& pulse = aim.addComponent<Tutorial::TrajectoryHelper>();
    pulse.materialColor = engine::Color32(255, 255, 255, 0);
    pulse.minAlpha = 70;
    pulse.maxAlpha = 210;
    // Chevrons that run along the line show which way the kick goes.
    line.material().texture = engine::LineTexture::Arrows;
    line.startWidth = 0.32f;
    line.endWidth = 0.22f;
    addAimPreview(aim, line);

    auto& controller = launcher.addComponent<GameItems::LauncherController>();
    controller.objectLevelOffset = 2;
    // Half a screen width of swipe turns the launcher all the way to one side.
    controller.sensitivity = 200.f;
    controller.force = 4.f;
    controller.launchSfx = sounds({"kick"});
    controller.cleaningRange = pf::CLEANING_RANGE;
    controller.trajectory = engine::Ref<engine::LineRenderer>(&line);
    aim.getComponent<GameSystem::TrajectoryPath>()->launcher =
        engine::Ref<GameItems::LauncherController>(&controller);
    controller.maxLevel = MergeObjectLevel::egg;
    return controller;
}

// The merge hint under the goal counters for the current level's first goal, or nullptr when
// the level has none.
engine::RectTransform* addMergeHint(SceneObject& hud, const GameSystem::Level::LevelManager& manager,
                                    int levelNumber) {
    const GameSystem::Level::Level* level = manager.levels.tryGet(levelNumber);
    if (levelNumber >= LEVELS_WITH_MERGE_HINT || !level) {
        return nullptr;
    }
    const auto& goals = level->levelParams.levelGoals;
    if (goals.empty() || goals.front().mergeObjectLevel == MergeObjectLevel::egg) {
        return nullptr;
    }
    SceneObject& panel = engine::instantiate(*templateAt(paths::MERGE_HINT), &hud);
    // Drawn first, under the tutorial's hand that may slide over it.
    panel.setSiblingIndex(0);
    const auto merging = static_cast<MergeObjectLevel>(static_cast<int>(goals.front().mergeObjectLevel) - 1);
    panel.getComponent<Ui::Widgets::MergeInfoBlock>()->showForLevel(merging);
    return panel.getComponent<engine::RectTransform>();
}

// Keeps `element` beside the field while the window is wide (see followScreenShape).
Ui::Widgets::BesideField& besideField(SceneObject& hud, engine::RectTransform& element, bool left) {
    auto& beside = object("BesideField", &hud).addComponent<Ui::Widgets::BesideField>();
    beside.target = engine::Ref<engine::RectTransform>(&element);
    beside.leftOfField = left;
    beside.fieldEdge = {left ? -FIELD_OUTER_HALF_WIDTH : FIELD_OUTER_HALF_WIDTH, 0.f, 0.f};
    return beside;
}

// Lays the goal counters and the merge hint out for the screen's shape, now and at every change
// of it, and tells the camera fitter how much of the screen's top they take. In a wide window the
// level label, the goals and the merge hint stand close left of the field, the egg counter and
// the obstacle hints' banner close right of it, instead of out at the screen's edges.
void followScreenShape(SceneObject& hud, engine::RectTransform& goals, int goalCount,
                       engine::RectTransform* hint, GameSystem::CameraFitter& fitter) {
    auto& shape = hud.addComponent<engine::ScreenShapeSwitch>();
    shape.wideAspect = WIDE_ASPECT;
    const float hintHeight = hint ? MERGE_HINT_HEIGHT : 0.f;
    struct Beside {
        engine::Ref<Ui::Widgets::BesideField> widget;
        engine::Ref<engine::RectTransform> rect;
        // The top bar's labels stay where their anchors put them: back there when narrow again.
        // (The goals, the hint and the banner are placed for each shape by their own switches.)
        bool restore = false;
        glm::vec2 narrowPosition{0.f};
    };
    std::vector<Beside> beside;
    const auto keep = [&](engine::RectTransform* element, bool left, bool restore) {
        if (element) {
            beside.push_back({engine::Ref<Ui::Widgets::BesideField>(&besideField(hud, *element, left)),
                              engine::Ref<engine::RectTransform>(element), restore,
                              element->anchoredPosition()});
        }
    };
    const auto rectOfChild = [&hud](const char* name) -> engine::RectTransform* {
        SceneObject* child = hud.find(name);
        return child ? child->getComponent<engine::RectTransform>() : nullptr;
    };
    keep(rectOfChild("LevelLabel"), true, true);
    keep(&goals, true, false);
    keep(hint, true, false);
    keep(rectOfChild("Eggs"), false, true);
    keep(rectOfChild("Banner"), false, false);
    shape.apply = [goalsRef = engine::Ref<engine::RectTransform>(&goals),
                   hintRef =
                       hint ? engine::Ref<engine::RectTransform>(hint) : engine::Ref<engine::RectTransform>(),
                   fitterRef = engine::Ref<GameSystem::CameraFitter>(&fitter), hintHeight, beside,
                   goalCount](bool wide) {
        if (engine::RectTransform* g = goalsRef.get()) {
            // Wide, the column is as wide as its counters, so they stand close to the field.
            const float fitted = GOAL_COLUMN_STEP * static_cast<float>(std::max(goalCount, 1));
            g->setSizeDelta({wide ? std::min(WIDE_COLUMN_WIDTH, fitted) : GOALS_BAR_WIDTH, HUD_GOALS_HEIGHT});
            pinBelowTopBar(*g, HUD_GOALS_TOP, wide);
        }
        if (engine::RectTransform* h = hintRef.get()) {
            pinBelowTopBar(*h, HUD_BOTTOM, wide);
        }
        for (const Beside& b : beside) {
            if (Ui::Widgets::BesideField* widget = b.widget.get()) {
                widget->active = wide;
            }
            engine::RectTransform* r = b.rect.get();
            if (!wide && r && b.restore) {
                r->setAnchoredPosition(b.narrowPosition);
            }
        }
        if (GameSystem::CameraFitter* f = fitterRef.get()) {
            f->hudTopHeight = wide ? HUD_TOP_BAR : HUD_BOTTOM + hintHeight;
        }
    };
    shape.reapply();
}

// The pause button (made with the level's windows) into the top bar's left corner.
void placePauseButton(SceneObject& hud) {
    SceneObject* button = hud.find("ExitButton");
    auto* rt = button ? button->getComponent<engine::RectTransform>() : nullptr;
    if (!rt) {
        return;
    }
    rt->setAnchorMin({0.f, 1.f});
    rt->setAnchorMax({0.f, 1.f});
    rt->setPivot({0.f, 1.f});
    rt->setAnchoredPosition({PAUSE_BUTTON_MARGIN, -PAUSE_BUTTON_MARGIN});
    rt->setSizeDelta({PAUSE_BUTTON_SIZE, PAUSE_BUTTON_SIZE});
}

engine::Canvas& buildHud(bool withTutorial) {
    SceneObject& hud = object("HUD");
    auto& canvas = hud.addComponent<engine::Canvas>();
    canvas.takesFocus = false; // in play the arrows and Space aim and kick
    hud.addComponent<engine::RectTransform>().stretch();

    SceneObject& levelLabel = object("LevelLabel", &hud);
    // Right of the pause button, which shares the top bar's left corner.
    rect(levelLabel, {0.f, 1.f}, {0.f, 1.f}, {LEVEL_LABEL_LEFT, -40.f}, {340.f, 90.f});
    label(levelLabel, 56, engine::TextAnchor::MiddleLeft);
    levelLabel.addComponent<Ui::Widgets::LevelLabel>();

    SceneObject& timer = object("Timer", &hud);
    rect(timer, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -36.f}, {300.f, 100.f});
    auto& timerLabel = label(timer, 72, engine::TextAnchor::MiddleCenter);
    timer.addComponent<Ui::Widgets::LevelTimer>().timerLabel = engine::Ref<engine::Text>(&timerLabel);

    SceneObject& eggs = object("Eggs", &hud);
    rect(eggs, {1.f, 1.f}, {1.f, 1.f}, {-40.f, -40.f}, {260.f, 90.f});
    SceneObject& eggIcon = object("Icon", &eggs);
    rect(eggIcon, {0.f, 0.5f}, {0.f, 0.5f}, {0.f, 0.f}, {80.f, 80.f});
    auto& icon = eggIcon.addComponent<engine::Image>();
    icon.shape = engine::ImageShape::Icon;
    icon.iconName = "egg";
    icon.raycastTarget = false;
    SceneObject& eggCount = object("Count", &eggs);
    rect(eggCount, {1.f, 0.5f}, {1.f, 0.5f}, {0.f, 0.f}, {170.f, 90.f});
    auto& eggLabel = label(eggCount, 56, engine::TextAnchor::MiddleRight);
    eggs.addComponent<Ui::Widgets::EggCounter>().eggCounterLabel = engine::Ref<engine::Text>(&eggLabel);

    // The goal processor makes one counter per goal under its own object; the row lines them up.
    // Placed for the screen's shape by followScreenShape.
    SceneObject& goals = object("Goals", &hud);
    rectOf(goals, {GOALS_BAR_WIDTH, HUD_GOALS_HEIGHT});
    goals.addComponent<engine::RowLayout>();
    goals.addComponent<GameSystem::GoalProcessor>().goalCounterPrefab = templateAt(paths::GOAL_COUNTER);

    if (withTutorial) {
        SceneObject& tutorial = object("Tutorial", &hud);
        // A share of the height up from the bottom: the text clears the launcher on tall phones
        // and in landscape windows alike.
        rect(tutorial, {0.5f, 0.28f}, {0.5f, 0.f}, {0.f, 0.f}, {800.f, 300.f});
        SceneObject& finger = object("Finger", &tutorial);
        // A pointing hand (the demo overlay's touch icons are another picture), starting right of
        // the screen's middle; the tutorial slides it left to a quarter of the width.
        rect(finger, {0.5f, 0.5f}, {0.5f, 0.5f}, {180.f, 60.f}, {170.f, 170.f});
        auto& fingerImage = finger.addComponent<engine::Image>();
        fingerImage.shape = engine::ImageShape::Sprite;
        fingerImage.sprite = "hand";
        fingerImage.preserveAspect = true;
        fingerImage.raycastTarget = false;
        SceneObject& hint = object("Hint", &tutorial);
        rect(hint, {0.5f, 0.f}, {0.5f, 0.f}, {0.f, -70.f}, {900.f, 160.f});
        auto& hintLabel = label(hint, 48, engine::TextAnchor::MiddleCenter);
        hint.addComponent<Ui::ControlsHint>().label = engine::Ref<engine::Text>(&hintLabel);
        auto& component = tutorial.addComponent<Ui::Tutorial>();
        component.fingerImage = engine::Ref<engine::Image>(&fingerImage);
        component.label = engine::Ref<engine::Text>(&hintLabel);
        tutorial.addComponent<Ui::HideAfterFirstRelease>();
    }
    return canvas;
}

// The animal after the waiting one, small on a plate right of the launcher, with "Next" over it.
void addNextAnimal(SceneObject& hud, GameItems::LauncherController& launcher) {
    SceneObject& badge = object("NextAnimal", &hud);
    rect(badge, {0.5f, 0.f}, {0.5f, 0.5f}, {0.f, 0.f}, {150.f, 150.f});
    SceneObject& shown = object("Shown", &badge);
    rectOf(shown, {150.f, 150.f});
    SceneObject& plateObject = object("Plate", &shown);
    rectOf(plateObject, {135.f, 135.f});
    auto& plate = plateObject.addComponent<engine::Image>();
    plate.shape = engine::ImageShape::Circle;
    plate.setColor({0.36f, 0.24f, 0.13f, 0.7f});
    plate.raycastTarget = false;
    // The preview frames the animal's bounding sphere, which leaves room round a round body: the
    // widget reaches past its plate so the animal fills the plate.
    SceneObject& previewObject = object("Preview", &shown);
    rectOf(previewObject, {210.f, 210.f});
    auto& preview = previewObject.addComponent<engine::PreviewWidget>();
    // Three-quarter view, as the goal counters show their animals.
    preview.objectRotation = {0.f, 210.f, 0.f};
    SceneObject& caption = object("Caption", &shown);
    rect(caption, {0.5f, 0.5f}, {0.5f, 0.f}, {0.f, 62.f}, {200.f, 50.f});
    label(caption, 34, engine::TextAnchor::MiddleCenter).setText("Next");
    auto& next = badge.addComponent<Ui::Widgets::NextAnimal>();
    next.launcher = engine::Ref<GameItems::LauncherController>(&launcher);
    next.preview = engine::Ref<engine::PreviewWidget>(&preview);
    next.shown = shown.ref();
    // Right of the launcher's base, on the grass in front of the bottom fence.
    next.offset = {2.3f, 0.f, -0.2f};
    // The animal pops in; the caption stays put (scaled down it would break into two lines).
    auto& pop = previewObject.addComponent<Effects::ScalePunch>();
    pop.shape = Effects::ScalePunch::Shape::PopIn;
    pop.amount = 0.3f;
    pop.duration = 0.3f;
}

Effects::FloatingText& floatingText(SceneObject& hud, const char* name, int fontSize, engine::Color color) {
    SceneObject& o = object(name, &hud);
    rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {420.f, 110.f});
    auto& text = label(o, fontSize, engine::TextAnchor::MiddleCenter);
    text.setColor(color.vec4());
    auto& floating = o.addComponent<Effects::FloatingText>();
    floating.text = engine::Ref<engine::Text>(&text);
    return floating;
}

// Mistakes said on the spot: "Foul!" over the field, an egg lost off the egg counter.
void addMistakeFeedback(SceneObject& hud) {
    SceneObject& o = object("MistakeFeedback", &hud);
    auto& audio = o.addComponent<engine::AudioSource>();
    audio.setPlayOnAwake(false);
    o.addComponent<Effects::Sounds::SoundSource>();
    auto& feedback = o.addComponent<Effects::MistakeFeedback>();
    feedback.foulText =
        engine::Ref<Effects::FloatingText>(&floatingText(hud, "FoulText", 72, Color(1.f, 0.35f, 0.25f)));
    auto& eggLoss = floatingText(hud, "EggLossText", 64, Color(1.f, 0.35f, 0.25f));
    eggLoss.rise = -0.06f; // down from the counter at the top, over the field
    feedback.eggLossText = engine::Ref<Effects::FloatingText>(&eggLoss);
    if (SceneObject* eggs = hud.find("Eggs")) {
        feedback.eggCounter = engine::Ref<engine::RectTransform>(eggs->getComponent<engine::RectTransform>());
    }
    feedback.audioSource = engine::Ref<engine::AudioSource>(&audio);
    feedback.foulClip = sound("foul_whistle");
}

GameSystem::CameraFitter& buildCamera(SceneObject& frame) {
    SceneObject& cameraObject = object("Main Camera");
    cameraObject.setTag("MainCamera");
    cameraObject.transform().setPosition({0.f, 20.f, 1.2f});
    cameraObject.transform().setEulerAngles({90.f, 0.f, 0.f});
    auto& camera = cameraObject.addComponent<engine::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 10.8f;
    camera.nearClipPlane = 1.f;
    camera.farClipPlane = 40.f;
    camera.backgroundColor = Color(0.55f, 0.8f, 0.95f);
    cameraObject.addComponent<Effects::CameraShake>();
    auto& fitter = cameraObject.addComponent<GameSystem::CameraFitter>();
    fitter.targetCamera = engine::Ref<engine::Camera>(&camera);
    fitter.targetObject = frame.ref();
    fitter.YOffset = 20.f;
    // A little grass beyond the fences, so the field never touches the window's edge.
    fitter.margin = 0.4f;
    // Hand-made for the usual phone shapes: the whole field with its fences in width (tall
    // phones) or in depth (9:16 and wider), seen a little from below its centre so that the
    // heads-up bar sits above the water rather than on the field. The first preset within 0.04
    // of the screen's ratio wins, so 9:19.5 (0.46) and 9:20 (0.45) share one, sized for the
    // narrower; any other shape (9:18, 3:4, a square or landscape desktop window) is framed from
    // the field's bounds, below the heads-up bar (set once the HUD is built).
    const glm::vec3 above{0.f, 20.f, 1.2f};
    fitter.presets = {
        {0.56f, 10.8f, above}, // 9:16
        {0.62f, 10.8f, above}, // 10:16
        {0.45f, 12.5f, above}, // 9:20, and 9:19.5
    };

    // The sun shines from the left of the screen: shadows fall to the right and round bodies
    // read as raised (lit from the bottom of the screen they would look like dents). It leans a
    // little towards the bottom so that the goal counters' previews, which look at the animals
    // from the front (the screen's bottom), get their faces lit.
    SceneObject& sun = object("Directional Light");
    sun.transform().setEulerAngles({55.f, 75.f, 0.f});
    sun.addComponent<engine::Light>();
    return fitter;
}

} // namespace

void buildLevelScene(engine::Scene&) {
    using GameSystem::Level::LevelManager;
    // Read the save first: the tutorial comes with the first level only.
    const int levelNumber = GameSystem::GameDataManager::getInstance().stats.availableLevel;

    object("EventSystem").addComponent<engine::UiEventSystem>();

    SceneObject& providers = object("Providers");
    fillProviders(providers.addComponent<MergeObjectProvider>(), providers.addComponent<ObstacleProvider>());

    SceneObject& level = object("Level");
    auto& manager = level.addComponent<LevelManager>();
    level.addComponent<GameSystem::SequencePlayer>();
    try {
        // The scene's own copy of the configuration: components made with the scene read the
        // current level before the level manager loads the resource.
        manager.levels = LevelManager::readConfigResource();
    } catch (const std::exception& e) {
        engine::log::error(std::string("The level scene has no level configuration: ") + e.what());
    }
    buildPlayfield(level);
    buildScenery();
    GameSystem::CameraFitter& fitter = buildCamera(*level.find("Ground"));

    SceneObject& processorObject = object("GameProcessor");
    auto& sfx = processorObject.addComponent<engine::AudioSource>();
    sfx.setPlayOnAwake(false);
    processorObject.addComponent<Effects::Sounds::SoundSource>();
    processorObject.addComponent<GameSystem::SequencePlayer>();
    auto& processor = processorObject.addComponent<GameSystem::GameProcessor>();
    processor.goalWinEffectPrefab = templateAt(paths::GOAL_WIN_EFFECT);
    processor.goalWinClip = sound("win_jingle");
    processor.sfxSource = engine::Ref<engine::AudioSource>(&sfx);
    // Hits before the first kick sound as loud as a hit at kick speed.
    processor.kickForce = pf::tuning::KICK_SPEED;
    GameItems::LauncherController& launcher = buildLauncher();
    processor.launcherController = engine::Ref<GameItems::LauncherController>(&launcher);
    auto& kickFeedback = object("KickFeedback").addComponent<Effects::KickFeedback>();
    kickFeedback.launcher = engine::Ref<GameItems::LauncherController>(&launcher);
    kickFeedback.puffPrefab = templateAt(paths::KICK_EFFECT);

    SceneObject& music = object("Music");
    auto& musicSource = music.addComponent<engine::AudioSource>();
    musicSource.setLoop(true);
    musicSource.setVolume(0.5f);
    musicSource.setPlayOnAwake(false);
    music.addComponent<Effects::Sounds::BgMusicSource>().playlist = sounds({"music_farm", "music_meadow"});

    engine::Canvas& hud = buildHud(levelNumber == 0);
    if (auto* tutorial = engine::findObjectOfType<Ui::Tutorial>(true)) {
        // The hint points at the launcher and its text stays within the field, in any window shape.
        tutorial->launcher = launcher.sceneObject().ref();
        tutorial->fieldHalfWidth = pf::HALF_WIDTH;
    }
    fitter.hudCanvas = engine::Ref<engine::Canvas>(&hud);
    addNextAnimal(hud.sceneObject(), launcher);
    addMistakeFeedback(hud.sceneObject());
    engine::RectTransform* hint = addMergeHint(hud.sceneObject(), manager, levelNumber);
    SceneObject* eggIcon = hud.sceneObject().find("Eggs/Icon");
    windows::buildLevelWindows(hud.sceneObject(), launcher,
                               eggIcon ? eggIcon->getComponent<engine::RectTransform>() : nullptr);
    // The merge chain behind every goal counter, and the first sight of each obstacle explained.
    if (auto* underlay = engine::findObjectOfType<Ui::Windows::Modal::ModalWindowUnderlay>(true)) {
        windows::buildMergeChainWindow(underlay->sceneObject());
    }
    windows::buildObstacleHints(hud.sceneObject(), hud.sceneObject().find("Tutorial"),
                                HUD_BOTTOM + (hint ? MERGE_HINT_HEIGHT : 0.f) + 20.f, HUD_TOP_BAR,
                                WIDE_ASPECT)
        .launcher = engine::Ref<GameItems::LauncherController>(&launcher);
    placePauseButton(hud.sceneObject());
    if (SceneObject* goals = hud.sceneObject().find("Goals")) {
        const GameSystem::Level::Level* current = manager.levels.tryGet(levelNumber);
        const int goalCount = current ? static_cast<int>(current->levelParams.levelGoals.size()) : 1;
        followScreenShape(hud.sceneObject(), *goals->getComponent<engine::RectTransform>(), goalCount, hint,
                          fitter);
    }

    // The demo overlay stays off unless a recording turns it on.
    SceneObject& demo = object("DemoTouch");
    auto& demoTouch = demo.addComponent<Quillfen::DemoMode::Scripts::DemoTouch>();
    demoTouch.isActive = false;
    demoTouch.touchIconPrefab = templateAt(paths::DEMO_TOUCH_ICON);
    // A picture per gesture (the renderer draws these names as its built-in icons).
    demoTouch.singleTouch = "finger";
    demoTouch.doubleTouch = "two_fingers";
    demoTouch.zoomInPinch = "pinch_out";
    demoTouch.zoomOutPinch = "pinch_in";
    demoTouch.UICanvas = engine::Ref<engine::Canvas>(&hud);
}

} // namespace content
