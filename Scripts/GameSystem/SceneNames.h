#pragma once

#include <array>
#include <string_view>
#include <utility>

// The game's scenes, by the names the game loads them by. Every scene is registered once, under
// the first name of its entry here; the other names load the same scene.
namespace GameSystem::SceneNames {

constexpr std::string_view LEVEL = "Scenes/Level";
constexpr std::string_view FARM = "Scenes/Farm";
constexpr std::string_view CONSENT = "Consent";
// The consent screen goes back to the farm by its short name.
constexpr std::string_view FARM_SHORT = "Farm";

// {other name, the scene it loads}.
constexpr std::array<std::pair<std::string_view, std::string_view>, 1> ALIASES{{{FARM_SHORT, FARM}}};

} // namespace GameSystem::SceneNames
