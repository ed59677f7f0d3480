#pragma once

#include "Scripts/Ui/Animators/AbstractAnimator.h"

#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiParticleEmitter.h"

namespace Ui::Animators {

// The particles of an egg purchase: as many per second as eggs were bought, pulled to the
// shop's animation target by the attractor.
class PurchaseAnimator : public AbstractAnimator {
public:
    // The point that pulls the emitter's particles (the emitter's attractor).
    engine::Ref<engine::RectTransform> particleAttractor;
    // Set by the shop item when the shop opens: where the attractor goes.
    engine::Ref<engine::RectTransform> attractorTarget;
    engine::Ref<engine::UiParticleEmitter> particleEmitter;

    void play(int amount);

protected:
    void requiredWires(engine::Wiring& wiring) const override {
        wiring.need("particleAttractor", particleAttractor);
        wiring.need("particleEmitter", particleEmitter);
    }

private:
    // Moves the attractor onto the target without changing its parent.
    void alignAttractorToTarget();
};

} // namespace Ui::Animators
