#include "app/barnfling/StartCheck.h"

#include "app/barnfling-levels/LevelCheck.h"

#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/Level/LevelManager.h"

#include "engine/app/AppStart.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

using GameSystem::GameDataManager;
using GameSystem::GameDataStructure;
using GameSystem::Level::LevelManager;

std::string levelRange(const LevelManager::Levels& levels) {
    if (levels.empty()) {
        return "it has no levels";
    }
    int low = levels.begin()->first;
    int high = low;
    for (const auto& [number, level] : levels) {
        low = std::min(low, number);
        high = std::max(high, number);
    }
    return "it has levels " + std::to_string(low) + " to " + std::to_string(high);
}

} // namespace

void checkStart(bool levelSceneFirst) {
    const std::string savePath = GameDataManager::saveFilePath();
    std::optional<GameDataStructure> saved;
    try {
        saved = GameDataManager::readSaveFile(savePath);
    } catch (const std::exception& e) {
        throw engine::StartupError("The saved game " + savePath + " cannot be used (" + e.what() +
                                   "). It is left as it is; move it elsewhere to start a new game.");
    }

    LevelManager::Levels levels;
    try {
        levels = LevelManager::readConfigResource();
    } catch (const std::exception& e) {
        throw engine::StartupError("The level configuration " +
                                   std::string(LevelManager::LEVEL_CONFIG_RESOURCE_PATH) +
                                   " cannot be read (" + e.what() + ").");
    }
    if (!levelSceneFirst) {
        // The farm starts without a level; its play button deals with a save past the last one.
        return;
    }
    const int current = saved ? saved->availableLevel : GameDataStructure().availableLevel;
    if (!levels.contains(current)) {
        throw engine::StartupError("There is no level " + std::to_string(current) +
                                   " to play: the saved game is past the level configuration's end (" +
                                   levelRange(levels) + ").");
    }
    const std::string prefix = "level " + std::to_string(current) + ": ";
    for (const std::string& problem : content::checkLevels(levels)) {
        if (problem.compare(0, prefix.size(), prefix) == 0) {
            throw engine::StartupError(
                "Level " + std::to_string(current) +
                " of the level configuration cannot be played: " + problem.substr(prefix.size()) + ".");
        }
    }
}

void registerStartCheck(bool levelSceneFirst) {
    engine::AppStart::add(engine::AppStartPhase::BeforeFirstScene, "checkStart",
                          [levelSceneFirst] { checkStart(levelSceneFirst); });
}
