#pragma once

#include "Scripts/GameSystem/Level/LevelManager.h"

#include <cstddef>
#include <string>
#include <vector>

namespace content {

// The smallest an animal may be scaled: smaller than half its size it is hard to see and to hit.
// With it the level field holds fewer animals than a level may list (a test holds the two
// together).
inline constexpr float MIN_ANIMAL_SCALE = 0.5f;

// A level's lines beyond this many are counted in one last line ("level N: K more problems").
inline constexpr std::size_t MAX_PROBLEMS_PER_LEVEL = 20;

// What makes a level configuration unplayable in the shipped level scene, beyond what reading it
// refuses already: gaps in the level numbers; goals that cannot be counted or met (two of a kind,
// a highest goal of egg, one met before the first kick); a time limit beyond the timer; kinds
// without a template; numbers that are not finite or beyond sane ranges (rotations, scales of 0
// or huge ones); animals outside the fences, at the launcher's gate or overlapping each other or
// an obstacle; obstacles over the launcher or its gate; and portals whose links would not be
// found (the layout must name the ids the portal templates register under, and every link must
// lead to the level's other portal). One line per problem, "level N: <record>: <field>: ...";
// empty when the configuration is fine.
std::vector<std::string> checkLevels(const GameSystem::Level::LevelManager::Levels& levels);

} // namespace content
