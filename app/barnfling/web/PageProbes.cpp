// What the page's tests read of the game and ask of it, beside the touches they play (web/pre.js,
// tests/web). Kept by the link's list of exported functions (web/CMakeLists.txt): nothing in the
// game calls them.
#include "Scripts/GameItems/LauncherController.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/GameSceneManager.h"

#include "engine/core/World.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

// The launcher's yaw in degrees, or NaN when no level is on screen.
extern "C" EMSCRIPTEN_KEEPALIVE float barnfling_launcher_angle() {
    for (const GameItems::LauncherController* launcher :
         engine::world().findObjectsOfType<GameItems::LauncherController>(true)) {
        return launcher->getCurrentAngle();
    }
    return std::nanf("");
}

// Opens level `level` (0 is the first) with eggs to kick, as the farm's play button would.
extern "C" EMSCRIPTEN_KEEPALIVE void barnfling_play_level(int level) {
    auto& data = GameSystem::GameDataManager::getInstance();
    data.enableLevel(std::max(level, 0));
    data.eggs().setValue(std::max(data.eggs().value(), 50));
    GameSystem::GameSceneManager::getInstance().loadLevelScene();
}
