#pragma once

#include "Scripts/GameSystem/Level/LevelManager.h"

#include <optional>
#include <string>

namespace content {

// Why no preview can be drawn here, in one line, or nothing. Without SDL_VIDEODRIVER asked for,
// an X display (a desktop or Xvfb) is used when DISPLAY names one, and SDL's offscreen driver,
// which needs no server, otherwise.
std::optional<std::string> previewDisplayProblem();

// One picture per level, "<dir>/level-NN.png": the level scene as the game draws it, through its
// camera (field, obstacles, animals, the heads-up goals, time and level number), with each portal
// linked to its partner by a white line. The assets must hold the configuration and content
// must be registered. engine::DisplayError without a display; std::runtime_error when a file
// cannot be written. Returns how many were written.
int writePreviews(const GameSystem::Level::LevelManager::Levels& levels, const std::string& dir);

} // namespace content
