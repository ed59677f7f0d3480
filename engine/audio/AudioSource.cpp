/*
 * Times sounds against the real clock and asks the audio backend to make them heard. The main
 * clip's position is worked out on demand from a saved offset, the time it was saved and the
 * pitch, so no per-frame update is needed. Changes to volume, mute, pitch and loop are pushed to
 * the live voices. One-shots sit in a fixed set of slots, each with an end time computed at its
 * start. Enabling may start the main clip; disabling stops everything.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

double now() {
    return Time::realtimeAsDouble();
}

} // namespace

AudioSource::~AudioSource() {
    // A source removed without onDisable (never woken) may still hold nothing; a woken one has
    // stopped in onDisable. Stop anyway so that no voice outlives its source.
    if (voice_ != 0 || oneShotsPlaying() > 0) {
        stop();
    }
}

void AudioSource::setClip(AudioClipPtr clip) {
    if (clip != clip_) {
        stopMain();
    }
    clip_ = std::move(clip);
}

void AudioSource::setMute(bool mute) {
    mute_ = mute;
    pushSettings();
}

void AudioSource::setVolume(float volume) {
    // Finiteness is tested first because std::clamp lets NaN through; an infinite volume also
    // becomes 0, not 1.
    volume_ = std::clamp(std::isfinite(volume) ? volume : 0.f, 0.f, 1.f);
    pushSettings();
}

void AudioSource::setPitch(float pitch) {
    // Time already elapsed must count at the old pitch. After 2 s at pitch 1, a change to 2 saves
    // 2 s, so one second later the position is 4; without this it would be 6.
    rebase();
    pitch_ = std::clamp(std::isfinite(pitch) ? pitch : 1.f, -3.f, 3.f);
    pushSettings();
}

void AudioSource::setLoop(bool loop) {
    if (loop_ && !loop && playing_ && clip_ && clip_->length() > 0.f) {
        // Keep the place in the current lap so the clip ends where it would.
        rebase();
        // At 7.5 s into a 3 s loop this leaves 1.5 s, so the lap plays out; unwrapped, 7.5 would
        // already be past the end.
        played_ = std::fmod(played_, static_cast<double>(clip_->length()));
    }
    loop_ = loop;
    pushSettings();
}

VoiceSettings AudioSource::mainSettings() const {
    return VoiceSettings{effectiveGain(), pitch_, loop_};
}

void AudioSource::play() {
    playFrom(0.f);
}

void AudioSource::playFrom(float seconds) {
    if (!clip_ || !isActiveAndEnabled()) {
        return;
    }
    stopMain();
    double at = std::isfinite(seconds) ? std::max(static_cast<double>(seconds), 0.0) : 0.0;
    const double length = clip_->length();
    if (loop_ && length > 0.0) {
        at = std::fmod(at, length);
    }
    playing_ = true;
    since_ = now();
    played_ = at;
    VoiceSettings settings = mainSettings();
    settings.startAt = static_cast<float>(at);
    // A returned 0 still leaves playing_ set, so the clip runs its time with no voice to update or
    // stop.
    voice_ = Audio::backend().startVoice(*clip_, settings);
    ++playCount_;
}

void AudioSource::stopMain() {
    if (voice_ != 0) {
        Audio::backend().stopVoice(voice_);
        voice_ = 0;
    }
    playing_ = false;
    played_ = 0.0;
}

void AudioSource::stop() {
    stopMain();
    for (OneShot& s : oneShots_) {
        if (s.active) {
            Audio::backend().stopVoice(s.voice);
            s = OneShot{};
        }
    }
}

double AudioSource::position() const {
    if (!playing_) {
        return 0.0;
    }
    // Goes on growing past the clip's end, because only stopMain() clears playing_; isPlaying()
    // and time() compare and wrap it.
    return played_ + (now() - since_) * std::fabs(pitch_);
}

void AudioSource::rebase() {
    if (playing_) {
        played_ = position();
    }
    since_ = now();
}

bool AudioSource::isPlaying() const {
    if (!playing_ || !clip_) {
        return false;
    }
    return loop_ || position() < clip_->length();
}

float AudioSource::time() const {
    if (!isPlaying()) {
        return 0.f;
    }
    const double length = clip_->length();
    const double p = position();
    return static_cast<float>(loop_ && length > 0.0 ? std::fmod(p, length) : p);
}

void AudioSource::playOneShot(const AudioClipPtr& clip, float volumeScale) {
    if (!clip) {
        log::error("AudioSource.playOneShot was called with no clip");
        return;
    }
    if (!isActiveAndEnabled()) {
        return;
    }
    const double t = now();
    // Free slots whose sound is over, then take a free one or the one nearest its end.
    OneShot* slot = nullptr;
    for (OneShot& s : oneShots_) {
        if (s.active && s.endsAt <= t) {
            s = OneShot{};
        }
        if (!s.active && !slot) {
            slot = &s;
        }
    }
    if (!slot) {
        // A one-shot started at pitch 0 ends at INFINITY, so those with a finite end are replaced
        // before it.
        slot = &*std::min_element(oneShots_.begin(), oneShots_.end(),
                                  [](const OneShot& a, const OneShot& b) { return a.endsAt < b.endsAt; });
        Audio::backend().stopVoice(slot->voice);
    }
    const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.f) : 0.f;
    const double rate = std::fabs(pitch_);
    slot->active = true;
    slot->scale = scale;
    // A 2 s clip at pitch -0.5 ends 4 s from now; pitch 0 would divide by zero, hence the separate
    // case.
    slot->endsAt = rate > 0.0 ? t + clip->length() / rate : INFINITY;
    slot->voice = Audio::backend().startVoice(*clip, VoiceSettings{effectiveGain() * scale, pitch_, false});
    ++oneShotCount_;
    lastOneShot_ = clip;
    lastOneShotScale_ = scale;
}

int AudioSource::oneShotsPlaying() const {
    const double t = now();
    int n = 0;
    for (const OneShot& s : oneShots_) {
        n += s.active && s.endsAt > t;
    }
    return n;
}

void AudioSource::pushSettings() {
    AudioBackend& backend = Audio::backend();
    if (voice_ != 0) {
        backend.updateVoice(voice_, mainSettings());
    }
    const double t = now();
    for (const OneShot& s : oneShots_) {
        if (s.active && s.endsAt > t) {
            // The gain is rebuilt from the slot's own scale, so repeated volume or mute changes do
            // not add up.
            backend.updateVoice(s.voice, VoiceSettings{effectiveGain() * s.scale, pitch_, false});
        }
    }
}

void AudioSource::onEnable() {
    // play() checks isActiveAndEnabled(), so that flag must already be set when this callback
    // runs.
    if (playOnAwake_ && clip_) {
        play();
    }
}

void AudioSource::onDisable() {
    stop();
}

} // namespace engine
