/*
 * Hides the calling window and then loads either the level scene again or the farm, except that a
 * new start with no eggs left stops at the egg shop.
 */
#include "Scripts/Ui/Windows/LevelExits.h"

#include "Scripts/GameSystem/Daily/DailyLevel.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/GameSceneManager.h"
#include "Scripts/Ui/Windows/Modal/AnimatedModalWindow.h"
#include "Scripts/Ui/Windows/WindowManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Ui::Windows::LevelExits {

void replayLevel(Modal::AnimatedModalWindow& from) {
    if (GameSystem::GameDataManager::getInstance().eggs().value() <= 0) {
        const WindowManager* manager = engine::findObjectOfType<WindowManager>(true);
        if (manager) {
            manager->eggShopWindow->show();
            // Returning before hide() keeps `from` in the stack of open windows, so it is still
            // there when the shop closes.
            return;
        }
        engine::log::error("No egg shop in this scene; the level starts again without eggs.");
    }
    from.hide();
    GameSystem::GameSceneManager::getInstance().loadLevelScene();
}

void leaveToFarm(Modal::AnimatedModalWindow& from) {
    // hide() resumes the game only if no other window is open, hence the separate resumeGame()
    // below.
    from.hide();
    GameSystem::Daily::DailyLevel::getInstance().end();
    // Every window of the level goes with it: the farm starts unpaused.
    GameSystem::GameSceneManager::getInstance().resumeGame();
    GameSystem::GameDataManager::getInstance().saveState();
    GameSystem::GameSceneManager::getInstance().loadFarmScene();
}

} // namespace Ui::Windows::LevelExits
