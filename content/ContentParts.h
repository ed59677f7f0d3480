#pragma once

#include "Scripts/GameSystem/MergeObjectLevel.h"
#include "Scripts/GameSystem/ObstacleObjects.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/render/Color.h"
#include "engine/render/Mesh.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Scene;
class SceneObject;
} // namespace engine

// The pieces registerContent() puts together. Templates refer to each other by resource path and
// look each other up when they are built, so registering again replaces them consistently.
namespace content {

// Resource paths of the templates.
namespace paths {
constexpr std::string_view MERGE_EFFECT = "Effects/Merge";
constexpr std::string_view SHINE_EFFECT = "Effects/Shine";
constexpr std::string_view HIT_EFFECT = "Effects/Hit";
constexpr std::string_view GOAL_WIN_EFFECT = "Effects/GoalWin";
constexpr std::string_view GOAL_COUNTER = "UI/GoalCounter";
constexpr std::string_view DEMO_TOUCH_ICON = "UI/DemoTouchIcon";
constexpr std::string_view LEVEL_SCENE = "Scenes/Level";
} // namespace paths

// "Animals/Egg" ... "Animals/Cow".
std::string animalTemplatePath(GameSystem::MergeObjectLevel kind);
// "Obstacles/Anvil" ... "Obstacles/PortalOrange".
std::string obstacleTemplatePath(GameSystem::ObstacleObjects kind);

// The portal templates' own ids. Fixed (not automatic) so that the links of a level's portals
// name the same registry keys every time the level scene is loaded in one run.
constexpr int BLUE_PORTAL_ID = 101;
constexpr int ORANGE_PORTAL_ID = 102;

// The registered template under `path`; std::runtime_error naming the path when there is none.
std::shared_ptr<engine::ObjectTemplate> templateAt(std::string_view path);

// The game's sound "Sounds/<name>", loaded on first use and shared.
engine::AudioClipPtr sound(std::string_view name);
std::vector<engine::AudioClipPtr> sounds(std::initializer_list<std::string_view> names);

// A coloured procedural mesh on `object`, placed in the object's own space.
void addLook(engine::SceneObject& object, engine::MeshKind mesh, engine::Color color, glm::vec3 offset,
             glm::vec3 scale, glm::vec3 eulerDegrees = glm::vec3(0.f), float shininess = 0.2f);

void registerEffectTemplates();
void registerAnimalTemplates();
void registerObstacleTemplates();
void registerHudTemplates();
void buildLevelScene(engine::Scene& scene);

} // namespace content
