#pragma once

#include "Scripts/Aspects/Aspect.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Effects::Sounds {

// Keeps the audio source of its scene object muted while the sound setting is off.
class SoundSource : public engine::Component {
public:
    // The audio source of the same scene object, taken when the component is created.
    engine::Ref<engine::AudioSource> audioSource;

protected:
    // Runs when the component is created: takes the audio source, follows soundOn (until the
    // component is destroyed) and applies it.
    virtual void onCreated();
    // The handler of soundOn's change event.
    virtual void toggleSound(Aspects::Aspect<bool>& aspect, bool oldValue, bool newValue);

    void awake() final;
};

} // namespace Effects::Sounds
