#pragma once

#include "engine/core/Component.h"

#include <cstdint>

namespace engine {
class Animator;
}

namespace GameSystem {
class SequencePlayer;
}

namespace Ui::Windows::Simple {

// A window that opens and closes with its animator's "Activate" and "Deactivate" states, played
// on real time so that it animates while the game is paused. Its scene object carries the
// animator and a sequence player; the object is switched off disableDelay seconds of real time
// after hide(), once the closing animation has played.
class AnimatedWindow : public engine::Component {
public:
    // The fields below come with the scene's setup.
    float animationSpeed = 1.f;
    float disableDelay = 0.2f;

    float speedMultiplier() const { return speedMultiplier_; }

    virtual void show();
    virtual void hide();

private:
    void activate();
    void deactivate();
    // Real time, the speed and the default pose, before either state starts.
    void prepareAnimator(engine::Animator& animator) const;
    engine::Animator* animator() const;
    GameSystem::SequencePlayer* sequencePlayer() const;

    const float speedMultiplier_ = 2.1f;
    // Grows at every opening: a deactivation scheduled by an earlier hide() finds it changed and
    // leaves the re-opened window alone.
    std::uint64_t openings_ = 0;
};

} // namespace Ui::Windows::Simple
