#include "app/barnfling/StartCheck.h"

#include "app/barnfling-levels/LevelCheck.h"

#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/Level/LevelManager.h"

#include "engine/app/AppStart.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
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

std::string putAside(const std::string& path, const std::string& why) {
    // "stats.dat.unreadable-20261223-142500", and "-2", "-3"... should that be taken already.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + "." + why + "-" + stamp;
    std::string aside = base;
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(aside)); ++n) {
        aside = base + "-" + std::to_string(n);
    }
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        throw engine::FileError("cannot move " + path + " aside: " + ec.message());
    }
    engine::log::info("The saved game was put aside as " + aside);
    return aside;
}

void checkStart(bool levelSceneFirst) {
    const std::string savePath = GameDataManager::saveFilePath();
    std::optional<GameDataStructure> saved;
    try {
        saved = GameDataManager::readSaveFile(savePath);
    } catch (const std::exception& e) {
        throw engine::StartupError(
            "The saved game " + savePath + " cannot be used (" + e.what() +
                "). It is left as it is: quit, or start a new game and it is kept aside under a new name.",
            [savePath] { putAside(savePath, "unreadable"); }, "Start a new game");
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
