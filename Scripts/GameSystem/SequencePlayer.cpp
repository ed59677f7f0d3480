/*
 * Runs a sequence's steps in order as an engine routine, which is suspended only at delays greater
 * than 0.
 */
#include "Scripts/GameSystem/SequencePlayer.h"

namespace GameSystem {

void SequencePlayer::playSequence(const MethodSequence& sequence) {
    startRoutine(playSequenceCr(sequence));
}

// Takes the sequence by value: the routine's frame then owns the steps that the loop refers to
// across each wait.
engine::Routine SequencePlayer::playSequenceCr(MethodSequence sequence) {
    for (const PlayMethod& step : sequence.playlist) {
        // Not greater than 0 (0, negative, NaN) means no wait and no frame break.
        if (step.delayBefore > 0.f) {
            co_await engine::waitRealSeconds(step.delayBefore);
        }
        if (step.methodToPlay) {
            step.methodToPlay();
        }
        if (step.onCompleteCallback) {
            step.onCompleteCallback();
        }
        if (step.delayAfter > 0.f) {
            co_await engine::waitRealSeconds(step.delayAfter);
        }
    }
}

} // namespace GameSystem
