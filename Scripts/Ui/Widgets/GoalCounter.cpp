#include "Scripts/Ui/Widgets/GoalCounter.h"

#include "Scripts/GameSystem/Events/LevelEventBus.h"
#include "Scripts/MergeObjectProvider.h"

#include <string>

namespace Ui::Widgets {

void GoalCounter::awake() {
    listen(GameSystem::Events::LevelEventBus::getInstance().onCounterUpdate, &GoalCounter::counterUpdate);
}

void GoalCounter::initialize(GameSystem::MergeObjectLevel level, int expectedCount) {
    targetMergeLevel = level;
    targetCount = expectedCount;
    std::shared_ptr<engine::ObjectTemplate> animal =
        MergeObjectProvider::requireInstance().getObjectPrefabOfLevel(level);
    // Animals in play tag themselves "MergeObject" when they are made, so this only marks the preview.
    animal->tag = "UIObject";
    if (engine::PreviewWidget* preview = goalPreview.get()) {
        preview->setObject(animal);
        preview->renderNow();
    }
    updateLabel();
}

void GoalCounter::counterUpdate(GameSystem::MergeObjectLevel level, GameSystem::Counter counter) {
    if (level == targetMergeLevel) {
        targetCount = counter.expectedCount;
        currentCount = counter.actualCount;
    }
    updateLabel();
}

void GoalCounter::updateLabel() {
    if (engine::Text* text = label.get()) {
        text->setText(std::to_string(currentCount) + "/" + std::to_string(targetCount));
    }
}

} // namespace Ui::Widgets
