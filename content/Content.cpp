/*
 * Hands the engine what the game is made of: drawn icons, object templates, three scenes with
 * their alias names, and two start-up hooks. registerContent() runs the whole sequence, passing
 * scenes on as builder functions. A flag shared across calls separates the parts that may be
 * repeated from the hooks, which are added on the first call only.
 */
#include "content/Content.h"

#include "content/kit/Icons.h"
#include "content/kit/SaveNoticeUi.h"
#include "content/scenes/Scenes.h"
#include "content/templates/Templates.h"
#include "content/windows/Windows.h"

#include "Scripts/Analytics/FirebaseEventsPusher.h"
#include "Scripts/GameItems/Portal.h"
#include "Scripts/GameSystem/SceneNames.h"
#include "Scripts/GameSystem/TouchController.h"

#include "engine/core/Scene.h"

#include <string>
#include <string_view>

namespace {

namespace SceneNames = GameSystem::SceneNames;

// Stays true for the rest of the run once the first registerContent() call has reached the hooks.
bool registered = false;

// Each scene under its name, built by one builder; its other names are aliases of it.
void registerScenes() {
    const struct {
        std::string_view name;
        void (*build)(engine::Scene&);
    } scenes[] = {
        {SceneNames::LEVEL, &content::buildLevelScene},
        {SceneNames::FARM, &content::buildFarmScene},
        {SceneNames::CONSENT, &content::buildConsentScene},
    };
    for (const auto& scene : scenes) {
        // The builder goes in wrapped by withSaveNotice(), so none of these scenes is registered
        // with its bare builder.
        engine::SceneRegistry::add(std::string(scene.name), content::withSaveNotice(scene.build));
    }
    // Aliases follow once all three real names are registered.
    for (const auto& [name, target] : SceneNames::ALIASES) {
        engine::SceneRegistry::alias(std::string(name), std::string(target));
    }
}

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
    registerScenes();
    if (!registered) {
        registered = true;
        Analytics::FirebaseEventsPusher::registerAppStartHook();
        GameItems::Portal::registerAppStartHook();
    }
}
