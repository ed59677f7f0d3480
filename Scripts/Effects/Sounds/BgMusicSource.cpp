#include "Scripts/Effects/Sounds/BgMusicSource.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace Effects::Sounds {

namespace {

// The piece the app's music plays, and the real time at which it was at its beginning.
struct PlayingPiece {
    engine::AudioClipPtr clip;
    double startedAt = 0.0;
};

PlayingPiece& playingPiece() {
    static PlayingPiece piece;
    return piece;
}

} // namespace

void BgMusicSource::forgetPlayingPiece() {
    playingPiece() = PlayingPiece{};
}

void BgMusicSource::onCreated() {
    // Applying the setting at creation is no change of it: it starts no new piece.
    creating_ = true;
    SoundSource::onCreated();
    creating_ = false;
    if (!resume()) {
        play();
    }
}

void BgMusicSource::toggleSound(Aspects::Aspect<bool>& aspect, bool oldValue, bool newValue) {
    SoundSource::toggleSound(aspect, oldValue, newValue);
    // The setting is set again, unchanged, at every level start: only turning sound on is news.
    if (!creating_ && newValue && !oldValue) {
        play();
    }
}

void BgMusicSource::play() {
    engine::AudioSource* source = audioSource.get();
    if (playlist.empty() || !source || source->mute()) {
        return;
    }
    const int index = engine::Random::range(0, static_cast<int>(playlist.size()));
    source->setClip(playlist[static_cast<std::size_t>(index)]);
    source->play();
    playingPiece() = PlayingPiece{source->clip(), engine::Time::realtimeAsDouble()};
}

bool BgMusicSource::resume() {
    engine::AudioSource* source = audioSource.get();
    const PlayingPiece& piece = playingPiece();
    if (!source || source->mute() || !piece.clip ||
        std::find(playlist.begin(), playlist.end(), piece.clip) == playlist.end()) {
        return false;
    }
    const double at = std::max(engine::Time::realtimeAsDouble() - piece.startedAt, 0.0);
    if (!source->loop() && at >= piece.clip->length()) {
        return false;
    }
    source->setClip(piece.clip);
    source->playFrom(static_cast<float>(at));
    return true;
}

} // namespace Effects::Sounds
