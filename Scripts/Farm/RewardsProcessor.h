#pragma once

#include "Scripts/GameSystem/SequencePlayer.h"

#include "engine/core/Component.h"

namespace Farm {

// Declared with the farm, beside a SequencePlayer; it has no behaviour and nothing uses it.
class RewardsProcessor : public engine::Component {
private:
    GameSystem::SequencePlayer* sequencePlayer() const { return getComponent<GameSystem::SequencePlayer>(); }
};

} // namespace Farm
