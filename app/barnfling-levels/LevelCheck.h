#pragma once

#include "Scripts/GameSystem/Level/LevelManager.h"

#include <string>
#include <vector>

namespace content {

// What makes a level configuration unplayable in the shipped level scene, beyond what reading it
// refuses already: gaps in the level numbers, goals that cannot be counted or met, kinds without
// a template, animals outside the fences or at the launcher's gate, and portals whose links would
// not be found (the layout must name the ids the portal templates register under, and every link
// must lead to the level's other portal). One line per problem, "level N: ..."; empty when the
// configuration is fine.
std::vector<std::string> checkLevels(const GameSystem::Level::LevelManager::Levels& levels);

} // namespace content
