#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

#include <vector>

namespace Ui::Animators {

// Base of the particle animators. Its sounds play through the audio source of the sound source
// on the same scene object, so they follow the sound setting.
class AbstractAnimator : public engine::Component {
public:
    std::vector<engine::AudioClipPtr> randomSounds;

    // One clip of randomSounds, picked uniformly at random, as a one-shot; nothing without clips.
    void playAudio();
};

} // namespace Ui::Animators
