#include "Scripts/Ui/Windows/ExitDialog.h"

#include "Scripts/GameSystem/GameSceneManager.h"

namespace Ui::Windows {

void ExitDialog::exitToMainMenu() {
    hide();
    GameSystem::GameSceneManager::getInstance().loadFarmScene();
}

} // namespace Ui::Windows
