#include "Scripts/Effects/Sounds/BgMusicSource.h"

#include "engine/core/Random.h"

namespace Effects::Sounds {

void BgMusicSource::onCreated() {
    SoundSource::onCreated();
    play();
}

void BgMusicSource::toggleSound(Aspects::Aspect<bool>& aspect, bool oldValue, bool newValue) {
    SoundSource::toggleSound(aspect, oldValue, newValue);
    play();
}

void BgMusicSource::play() {
    engine::AudioSource* source = audioSource.get();
    if (playlist.empty() || !source || source->mute()) {
        return;
    }
    const int index = engine::Random::range(0, static_cast<int>(playlist.size()));
    source->setClip(playlist[static_cast<std::size_t>(index)]);
    source->play();
}

} // namespace Effects::Sounds
