#include "content/Content.h"

#include "content/kit/Icons.h"
#include "content/kit/Paths.h"
#include "content/kit/SaveNoticeUi.h"
#include "content/scenes/Scenes.h"
#include "content/templates/Templates.h"
#include "content/windows/Windows.h"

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
    content::windows::registerWindowTemplates();
    content::registerFarmEffectTemplates();
    content::registerFarmItemTemplates();
    GameSystem::TouchController::registerTemplate();
    engine::SceneRegistry::add(std::string(content::paths::LEVEL_SCENE),
                               content::withSaveNotice(&content::buildLevelScene));
    // The farm answers to its short name as well (the consent screen loads "Farm"); one builder,
    // so both names load the same scene.
    engine::SceneRegistry::add(std::string(content::paths::FARM_SCENE),
                               content::withSaveNotice(&content::buildFarmScene));
    engine::SceneRegistry::add(std::string(content::paths::FARM_SCENE_SHORT),
                               content::withSaveNotice(&content::buildFarmScene));
    if (!registered) {
        registered = true;
        Analytics::FirebaseEventsPusher::registerAppStartHook();
        GameItems::Portal::registerAppStartHook();
    }
    // The farm sends a player who has not accepted the terms of use here, by this name.
    engine::SceneRegistry::add("Consent", content::withSaveNotice(&content::buildConsentScene));
}
