#pragma once

#include "Scripts/GameSystem/SequencePlayer.h"

#include "engine/core/Component.h"

namespace Farm {

// A place on the farm for reward sequences; it needs a SequencePlayer beside it.
class RewardsProcessor : public engine::Component {
private:
    GameSystem::SequencePlayer* sequencePlayer() const { return getComponent<GameSystem::SequencePlayer>(); }
};

} // namespace Farm
