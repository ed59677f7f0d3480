#pragma once

#include "Scripts/Effects/Sounds/SoundSource.h"

#include "engine/audio/AudioClip.h"

#include <vector>

namespace Effects::Sounds {

// The background music: follows the sound setting and starts a random track of its playlist
// whenever sound is (or is set again to) on.
class BgMusicSource : public SoundSource {
public:
    std::vector<engine::AudioClipPtr> playlist;

protected:
    void onCreated() override;
    void toggleSound(Aspects::Aspect<bool>& aspect, bool oldValue, bool newValue) override;
    // A track picked at random, from its beginning; nothing with an empty playlist or while muted.
    void play();
};

} // namespace Effects::Sounds
