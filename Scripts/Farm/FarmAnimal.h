#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace Farm {

// A built animal of the farm that answers a tap: it hops and calls (a cluck, a moo). The call
// plays through the farm's own item sound source, so it follows the sound setting like the rest.
class FarmAnimal : public engine::Component {
public:
    // Comes with the item's template.
    engine::AudioClipPtr call;

    // The tap's answer; a hidden (unbuilt) animal does not answer.
    void react();
};

} // namespace Farm
