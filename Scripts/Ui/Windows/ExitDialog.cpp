/*
 * Holds the pause dialog back once the level is won, and takes the player from the level to the
 * farm.
 */
#include "Scripts/Ui/Windows/ExitDialog.h"

#include "Scripts/GameSystem/Daily/DailyLevel.h"
#include "Scripts/GameSystem/GameProcessor.h"
#include "Scripts/GameSystem/GameSceneManager.h"

#include "engine/core/World.h"

namespace Ui::Windows {

void ExitDialog::show() {
    const GameSystem::GameProcessor* processor = engine::findObjectOfType<GameSystem::GameProcessor>(true);
    // With no processor found, the dialog opens as usual.
    if (processor && processor->isLevelWon()) {
        return;
    }
    AnimatedModalWindow::show();
}

void ExitDialog::exitToMainMenu() {
    hide();
    // Called for ordinary levels too, with no check for a daily one.
    GameSystem::Daily::DailyLevel::getInstance().end();
    // Every window of the level goes with it: the farm starts unpaused.
    GameSystem::GameSceneManager::getInstance().resumeGame();
    GameSystem::GameSceneManager::getInstance().loadFarmScene();
}

} // namespace Ui::Windows
