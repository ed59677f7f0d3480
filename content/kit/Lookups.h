#pragma once

#include "Scripts/GameSystem/MergeObjectLevel.h"
#include "Scripts/GameSystem/ObstacleObjects.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/ObjectTemplate.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class SceneObject;
} // namespace engine

// How builders find the game's templates and sounds.
namespace content {

// "Animals/Egg" ... "Animals/Cow".
std::string animalTemplatePath(GameSystem::MergeObjectLevel kind);
// "Obstacles/Anvil" ... "Obstacles/PortalOrange".
std::string obstacleTemplatePath(GameSystem::ObstacleObjects kind);

// The registered template under `path`; std::runtime_error naming the path when there is none.
std::shared_ptr<engine::ObjectTemplate> templateAt(std::string_view path);

// Registers (or replaces) the template under `path`, named after the path's last part.
void addTemplate(std::string_view path, std::function<void(engine::SceneObject&)> build);

// The game's sound "Sounds/<name>", loaded on first use and shared.
engine::AudioClipPtr sound(std::string_view name);
std::vector<engine::AudioClipPtr> sounds(std::initializer_list<std::string_view> names);

} // namespace content
