/*
 * Shows the egg count once on awake and again on each change; without that first read the label
 * would keep the scene's text until the count changed.
 */
#include "Scripts/Ui/Widgets/EggCounter.h"

#include "Scripts/GameSystem/GameDataManager.h"

#include <string>

namespace Ui::Widgets {

void EggCounter::awake() {
    Aspects::IntAspect& eggs = GameSystem::GameDataManager::getInstance().eggs();
    showEggs(eggs.value());
    listen(eggs.onChange, &EggCounter::eggsAmountChange);
}

void EggCounter::eggsAmountChange(Aspects::Aspect<int>&, int, int newValue) {
    showEggs(newValue);
}

void EggCounter::showEggs(int eggs) {
    eggCounterLabel->setText(std::to_string(eggs));
}

} // namespace Ui::Widgets
