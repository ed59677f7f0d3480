#pragma once

#include "Scripts/GameSystem/MethodSequence.h"

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace GameSystem {

// Plays method sequences on real time, so they go on while the game is paused. Any number may
// run at once on one player. They stop where they are when the player's object is destroyed or
// deactivated; an error in a step ends that sequence (the engine logs it).
class SequencePlayer : public engine::Component {
public:
    // Runs the leading steps without delays before it returns. The player keeps its own copy of
    // the steps, so the caller's sequence may go away or be reused while it plays.
    void playSequence(const MethodSequence& sequence);

private:
    engine::Routine playSequenceCr(MethodSequence sequence);
};

} // namespace GameSystem
