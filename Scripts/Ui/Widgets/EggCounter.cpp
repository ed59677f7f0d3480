#include "Scripts/Ui/Widgets/EggCounter.h"

#include "Scripts/GameSystem/Events/LevelEventBus.h"
#include "Scripts/GameSystem/GameDataManager.h"

#include <string>

namespace Ui::Widgets {

void EggCounter::awake() {
    Aspects::IntAspect& eggs = GameSystem::GameDataManager::getInstance().eggs();
    // Only a change announces running out: a level entered with no eggs is the shop's business.
    showEggs(eggs.value());
    listen(eggs.onChange, &EggCounter::eggsAmountChange);
}

void EggCounter::eggsAmountChange(Aspects::Aspect<int>&, int, int newValue) {
    showEggs(newValue);
    if (newValue <= 0) {
        GameSystem::Events::LevelEventBus::getInstance().triggerOutOfEggs();
    }
}

void EggCounter::showEggs(int eggs) {
    if (engine::Text* label = eggCounterLabel.get()) {
        label->setText(std::to_string(eggs));
    }
}

} // namespace Ui::Widgets
