/*
 * Chooses the label's text once, on waking: the daily title while the daily level is played,
 * otherwise a title built from the stored level number.
 */
#include "Scripts/Ui/Widgets/LevelLabel.h"

#include "Scripts/GameSystem/Daily/DailyLevel.h"
#include "Scripts/GameSystem/GameDataManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace Ui::Widgets {

void LevelLabel::awake() {
    engine::Text* label = getComponent<engine::Text>();
    if (!label) {
        engine::log::error("LevelLabel on " + sceneObject().name() + " has no text label.");
        return;
    }
    label->setText(GameSystem::Daily::DailyLevel::getInstance().isPlaying()
                       ? std::string(DAILY_TITLE)
                       : levelTitle(GameSystem::GameDataManager::getInstance().stats.availableLevel));
}

std::string LevelLabel::levelTitle(int levelNumber) {
    // Widened before the 1 is added, so the largest 32-bit int, 2147483647, gives "Level
    // 2147483648" instead of overflowing.
    return "Level " + std::to_string(static_cast<long long>(levelNumber) + 1);
}

} // namespace Ui::Widgets
