/*
 * Sets the acceptance flag before saveState so that the saved state includes it, and loads the
 * next scene last.
 */
#include "Scripts/Ui/ConsentPrompt.h"

#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/SceneNames.h"

#include "engine/core/World.h"

namespace Ui {

void ConsentPrompt::acceptTermsOfUse() {
    auto& data = GameSystem::GameDataManager::getInstance();
    data.termsOfUseAccepted().setValue(true);
    data.saveState();
    engine::world().loadScene(GameSystem::SceneNames::FARM_SHORT);
}

} // namespace Ui
