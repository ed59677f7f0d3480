#include "Scripts/Ui/Widgets/LevelLabel.h"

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
    label->setText("Level " +
                   std::to_string(GameSystem::GameDataManager::getInstance().stats.availableLevel));
}

} // namespace Ui::Widgets
