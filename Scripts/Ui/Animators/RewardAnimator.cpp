#include "Scripts/Ui/Animators/RewardAnimator.h"

#include "engine/core/SceneObject.h"

namespace Ui::Animators {

void RewardAnimator::play(int amount) {
    playAudio();
    alignToSource();
    engine::UiParticleEmitter& emitter = *particleEmitter;
    emitter.rateOverTime = static_cast<float>(amount);
    emitter.play();
}

void RewardAnimator::alignToSource() {
    engine::SceneObject& emitterObject = particleEmitter->sceneObject();
    engine::RectTransform& source = *uiRewardSource;
    // Passing through the source and back leaves the emitter last among its siblings, so the
    // particles draw over the rest of the window.
    engine::SceneObject* previousParent = emitterObject.parent();
    emitterObject.setParent(&source.sceneObject(), false);
    emitterObject.transform().setLocalPosition(glm::vec3(0.f));
    emitterObject.setParent(previousParent, true);
    // The UI places an element by its rectangle, not its transform: put the emitter's pivot on
    // the source's.
    if (engine::RectTransform* rect = emitterObject.getComponent<engine::RectTransform>()) {
        rect->setPivotScreenPosition(source.pivotScreenPosition());
    }
}

} // namespace Ui::Animators
