/*
 * Ties the mute state of an audio source to the soundOn setting, from creation onwards.
 */
#include "Scripts/Effects/Sounds/SoundSource.h"

#include "Scripts/GameSystem/Settings.h"

namespace Effects::Sounds {

void SoundSource::awake() {
    onCreated();
}

void SoundSource::onCreated() {
    audioSource = engine::Ref<engine::AudioSource>(getComponent<engine::AudioSource>());
    Aspects::Aspect<bool>& soundOn = GameSystem::Settings::getInstance().soundOn;
    // The member pointer calls the most derived override.
    listen(soundOn.onChange, &SoundSource::toggleSound);
    // Applies the present value through the same handler. With sound on it looks like a switch
    // from off to on, which BgMusicSource tells apart by its creating_ flag.
    toggleSound(soundOn, false, soundOn.value());
}

void SoundSource::toggleSound(Aspects::Aspect<bool>&, bool, bool newValue) {
    if (engine::AudioSource* source = audioSource.get()) {
        source->setMute(!newValue);
    }
}

} // namespace Effects::Sounds
