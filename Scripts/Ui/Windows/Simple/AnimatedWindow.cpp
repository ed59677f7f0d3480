/*
 * Switches a window's object on and plays its opening state, or plays the closing state and
 * switches the object off after a delay. That delayed step runs through the sequence player on the
 * same object and checks openings_, so a show() soon after a hide() wins. Without an animator the
 * window still opens and closes, only without motion.
 */
#include "Scripts/Ui/Windows/Simple/AnimatedWindow.h"

#include "Scripts/GameSystem/MethodSequence.h"
#include "Scripts/GameSystem/SequencePlayer.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Animator.h"

namespace Ui::Windows::Simple {

namespace {
constexpr const char* ACTIVATE_STATE = "Activate";
constexpr const char* DEACTIVATE_STATE = "Deactivate";
} // namespace

engine::Animator* AnimatedWindow::animator() const {
    return getComponent<engine::Animator>();
}

GameSystem::SequencePlayer* AnimatedWindow::sequencePlayer() const {
    return getComponent<GameSystem::SequencePlayer>();
}

void AnimatedWindow::show() {
    activate();
}

void AnimatedWindow::hide() {
    deactivate();
}

void AnimatedWindow::prepareAnimator(engine::Animator& animator) const {
    animator.updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    // At an animationSpeed of 1 the states run 2.1 times as fast, so 0.42 seconds of animation
    // fill the default disableDelay of 0.2.
    animator.speed = speedMultiplier_ * animationSpeed;
    animator.rebind();
}

void AnimatedWindow::activate() {
    ++openings_;
    sceneObject().setActive(true);
    if (engine::Animator* a = animator()) {
        prepareAnimator(*a);
        a->play(ACTIVATE_STATE, 0, 0.f);
    }
}

void AnimatedWindow::deactivate() {
    // A window that is not on screen has nothing to animate, and its routines could not run.
    if (!sceneObject().activeInHierarchy()) {
        // Needed even if only an ancestor is off: otherwise the window would reappear with that
        // ancestor.
        sceneObject().setActive(false);
        return;
    }
    if (engine::Animator* a = animator()) {
        prepareAnimator(*a);
        a->play(DEACTIVATE_STATE, 0, 0.f);
    }
    GameSystem::SequencePlayer* player = sequencePlayer();
    if (!player) {
        engine::log::error("Window " + sceneObject().name() + " has no sequence player; it closes at once.");
        sceneObject().setActive(false);
        return;
    }
    const std::uint64_t closedOpening = openings_;
    engine::Ref<AnimatedWindow> self(this);
    GameSystem::MethodSequence sequence;
    sequence.addMethod(disableDelay, 0.f, [self, closedOpening] {
        AnimatedWindow* window = self.get();
        // If hide() captured 3 and a show() has since raised the count to 4, the window stays on.
        if (window && window->openings_ == closedOpening) {
            window->sceneObject().setActive(false);
        }
    });
    player->playSequence(sequence);
}

} // namespace Ui::Windows::Simple
