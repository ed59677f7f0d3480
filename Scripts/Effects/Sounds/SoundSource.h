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
    // Runs when the component is created: takes the audio source, follows soundOn and applies it.
    virtual void onCreated();
    // Runs when it is destroyed: stops following soundOn.
    virtual void onDestroyed();
    // The handler of soundOn's change event.
    virtual void toggleSound(Aspects::Aspect<bool>& aspect, bool oldValue, bool newValue);

    void awake() final;
    void onDestroy() final;
};

} // namespace Effects::Sounds
