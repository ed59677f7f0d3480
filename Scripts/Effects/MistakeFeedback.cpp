#include "Scripts/Effects/MistakeFeedback.h"

#include "Scripts/Effects/FloatingText.h"
#include "Scripts/GameItems/FoulObstacle.h"
#include "Scripts/GameItems/Obstacle.h"
#include "Scripts/GameSystem/Events/LevelEventBus.h"

#include "engine/render/Camera.h"

namespace Effects {

void MistakeFeedback::awake() {
    listen(GameSystem::Events::LevelEventBus::getInstance().onFoul, &MistakeFeedback::processFoul);
    listen(GameItems::Obstacle::onKilled, &MistakeFeedback::processKilled);
}

void MistakeFeedback::processFoul() {
    if (const engine::Camera* camera = engine::Camera::main()) {
        const glm::vec3 screen = camera->worldToScreenPoint(GameItems::FoulObstacle::lastFoulPoint());
        foulText->play({screen.x, screen.y}, FOUL_TEXT);
    }
    engine::AudioSource* source = audioSource.get();
    if (source && foulClip) {
        source->playOneShot(foulClip);
    }
}

void MistakeFeedback::processKilled(GameSystem::ObstacleObjects, GameSystem::MergeObjectLevel kind, glm::vec3) {
    // Only an egg costs the player something they counted: the eggs of the game state.
    const engine::RectTransform* counter = eggCounter.get();
    if (kind == GameSystem::MergeObjectLevel::egg && counter) {
        const glm::vec2 at = counter->pivotScreenPosition();
        eggLossText->play(at, EGG_LOSS_TEXT);
    }
}

} // namespace Effects
