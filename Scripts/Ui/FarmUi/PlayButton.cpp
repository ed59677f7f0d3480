#include "Scripts/Ui/FarmUi/PlayButton.h"

#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/GameSceneManager.h"
#include "Scripts/GameSystem/Level/LevelManager.h"
#include "Scripts/Ui/Widgets/LevelLabel.h"
#include "Scripts/Ui/Windows/Modal/AnimatedModalWindow.h"

#include "engine/core/Log.h"

#include <exception>
#include <string>

namespace Ui::FarmUi {

namespace {

// Whether the packaged configuration has an entry for `level`. A configuration that cannot be read
// has none: the level scene could not be built from it either.
bool levelExists(int level) {
    try {
        return GameSystem::Level::LevelManager::readConfigResource().contains(level);
    } catch (const std::exception& e) {
        engine::log::error(std::string("Cannot read the level configuration: ") + e.what());
        return false;
    }
}

} // namespace

void PlayButton::awake() {
    auto& data = GameSystem::GameDataManager::getInstance();
    const int level = data.getCurrentLevel();
    levelTitle_ = levelExists(level) ? Widgets::LevelLabel::levelTitle(level) : std::string(ALL_DONE_LABEL);
    listen(data.eggs().onChange, &PlayButton::eggsChanged);
    refreshLabel();
}

void PlayButton::eggsChanged(Aspects::Aspect<int>&, int, int) {
    refreshLabel();
}

void PlayButton::refreshLabel() {
    // The button says what the tap does: without eggs it opens the shop, and past the last level
    // there is no "Level N" to promise.
    const bool noEggs = GameSystem::GameDataManager::getInstance().eggs().value() <= 0;
    label->setText(noEggs ? std::string(NO_EGGS_LABEL) : levelTitle_);
}

void PlayButton::PlayLevel() {
    auto& data = GameSystem::GameDataManager::getInstance();
    if (data.eggs().value() <= 0) {
        eggShop->show();
        return;
    }
    if (!levelExists(data.getCurrentLevel())) {
        engine::log::info("No level " + std::to_string(data.getCurrentLevel()) + " to play");
        noMoreLevelsWindow->show();
        return;
    }
    GameSystem::GameSceneManager::getInstance().loadLevelScene();
}

} // namespace Ui::FarmUi
