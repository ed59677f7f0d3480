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
        // Just above the spot, so that the word leaves what happened there in view.
        foulText->play({screen.x, screen.y + foulLift * static_cast<float>(camera->pixelHeight())},
                       FOUL_TEXT);
    }
    engine::AudioSource* source = audioSource.get();
    if (source && foulClip) {
        source->playOneShot(foulClip);
    }
}

void MistakeFeedback::processKilled(GameSystem::ObstacleObjects, GameSystem::MergeObjectLevel kind,
                                    glm::vec3) {
    // Only an egg costs the player something they counted: the eggs of the game state.
    const engine::RectTransform* counter = eggCounter.get();
    if (kind == GameSystem::MergeObjectLevel::egg && counter) {
        // From the middle of the counter, falling away from the screen's top edge.
        const engine::UiRect box = counter->screenRect();
        eggLossText->play({box.x + box.width * 0.5f, box.y + box.height * 0.5f}, EGG_LOSS_TEXT);
    }
}

} // namespace Effects
