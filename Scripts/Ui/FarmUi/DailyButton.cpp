#include "Scripts/Ui/FarmUi/DailyButton.h"

#include "Scripts/GameSystem/Daily/DailyLevel.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/GameSceneManager.h"
#include "Scripts/Ui/Windows/Modal/AnimatedModalWindow.h"

namespace Ui::FarmUi {

using GameSystem::Daily::DailyLevel;

std::string DailyButton::streakText(int streak, bool paidToday) {
    // Two short lines over a small button.
    const std::string days = streak == 1 ? "1 day" : std::to_string(streak) + " days";
    if (paidToday) {
        return "Done! Streak\n" + days;
    }
    return streak > 0 ? "Streak\n" + days : "New level\nevery day";
}

void DailyButton::awake() {
    // No button that could not open a level: a set that cannot be read is logged and left out.
    const bool offered = DailyLevel::isOffered() && DailyLevel::todaysLevelId().has_value();
    button->setActive(offered);
    streakLabel->sceneObject().setActive(offered);
    if (offered) {
        DailyLevel& daily = DailyLevel::getInstance();
        streakLabel->setText(streakText(daily.streak(), daily.paidToday()));
    }
}

void DailyButton::playDaily() {
    if (!DailyLevel::isOffered()) {
        return;
    }
    if (GameSystem::GameDataManager::getInstance().eggs().value() <= 0) {
        eggShop->show();
        return;
    }
    // A set that cannot be read is logged, and the farm stays as it is.
    if (DailyLevel::getInstance().beginToday()) {
        GameSystem::GameSceneManager::getInstance().loadLevelScene();
    }
}

} // namespace Ui::FarmUi
