#include "content/Content.h"

#include "content/kit/Icons.h"
#include "content/kit/Paths.h"
#include "content/scenes/Scenes.h"
#include "content/templates/Templates.h"

#include "Scripts/Analytics/FirebaseEventsPusher.h"
#include "Scripts/GameItems/Portal.h"
#include "Scripts/GameSystem/TouchController.h"

#include "engine/core/Scene.h"

namespace {

bool registered = false;

} // namespace

void registerContent() {
    // Templates and scenes are replaced when registered again; the start-up hook must not be
    // added twice.
    content::kit::registerIcons();
    content::registerEffectTemplates();
    content::registerAnimalTemplates();
    content::registerObstacleTemplates();
    content::registerHudTemplates();
    GameSystem::TouchController::registerTemplate();
    engine::SceneRegistry::add(std::string(content::paths::LEVEL_SCENE), &content::buildLevelScene);
    if (!registered) {
        registered = true;
        Analytics::FirebaseEventsPusher::registerAppStartHook();
        GameItems::Portal::registerAppStartHook();
    }
}
