#pragma once

#include "Scripts/Ui/Animators/AbstractAnimator.h"

#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiParticleEmitter.h"

namespace Ui::Animators {

// The reward particles of the win window: as many per second as the reward is worth, flying
// out of the reward's place on screen.
class RewardAnimator : public AbstractAnimator {
public:
    engine::Ref<engine::UiParticleEmitter> particleEmitter;
    engine::Ref<engine::RectTransform> uiRewardSource;

    void play(int amount);

protected:
    void requiredWires(engine::Wiring& wiring) const override {
        wiring.need("particleEmitter", particleEmitter);
        wiring.need("uiRewardSource", uiRewardSource);
    }

private:
    // Moves the emitter onto the reward source without changing its parent.
    void alignToSource();
};

} // namespace Ui::Animators
