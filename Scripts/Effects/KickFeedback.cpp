/*
 * Spawns a puff behind an object whenever the launcher kicks it. awake() subscribes processKick()
 * to the launcher's onKicked, so the launcher must be set by then; without a prefab a kick spawns
 * nothing.
 */
#include "Scripts/Effects/KickFeedback.h"

#include "Scripts/GameItems/LauncherController.h"
#include "Scripts/SpecialEffect.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Effects {

void KickFeedback::awake() {
    listen(launcher->onKicked, &KickFeedback::processKick);
}

void KickFeedback::processKick(engine::SceneObject& kicked) {
    if (!puffPrefab) {
        return;
    }
    const GameItems::LauncherController* kicker = launcher.get();
    // The spot is measured from the kicked object, but the direction is the launcher's: a distance
    // of behind against its forward.
    const glm::vec3 at = kicked.transform().position() - kicker->transform().forward() * behind;
    engine::SceneObject& puff = SpecialEffect::spawn(*puffPrefab, sceneObject(), at, nullptr, 0.f, 1.f, 1.f);
    // Its hemisphere opens backwards, away from the kick.
    puff.transform().setRotation(kicker->transform().rotation() *
                                 glm::angleAxis(glm::pi<float>(), glm::vec3(0.f, 1.f, 0.f)));
}

} // namespace Effects
