/*
 * Plays the purchase sound, moves the attractor onto its target and only then starts the emitter,
 * so the particles are pulled to the right place from the first one.
 */
#include "Scripts/Ui/Animators/PurchaseAnimator.h"

#include "engine/core/SceneObject.h"

namespace Ui::Animators {

void PurchaseAnimator::play(int amount) {
    playAudio();
    alignAttractorToTarget();
    engine::UiParticleEmitter& emitter = *particleEmitter;
    emitter.rateOverTime = static_cast<float>(amount);
    emitter.play();
}

void PurchaseAnimator::alignAttractorToTarget() {
    engine::RectTransform* attractor = particleAttractor.get();
    engine::RectTransform* target = attractorTarget.get();
    // The target is not among the required wires, so it may be missing; the attractor then stays
    // where it is.
    if (!target) {
        return;
    }
    engine::SceneObject& attractorObject = attractor->sceneObject();
    engine::SceneObject* previousParent = attractorObject.parent();
    // Changing parents loses the place among the siblings, so it is noted here and restored after
    // the return.
    const std::size_t previousIndex = attractorObject.siblingIndex();
    attractorObject.setParent(&target->sceneObject(), false);
    attractorObject.transform().setLocalPosition(glm::vec3(0.f));
    attractorObject.setParent(previousParent, true);
    attractorObject.setSiblingIndex(previousIndex);
    // The UI places an element by its rectangle, not its transform: put the attractor's pivot on
    // the target's.
    attractor->setPivotScreenPosition(target->pivotScreenPosition());
}

} // namespace Ui::Animators
