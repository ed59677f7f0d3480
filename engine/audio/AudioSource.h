#pragma once

#include <array>
#include <cstdint>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

// A sound emitter on a scene object: one main clip (play/stop, loop) plus overlapping one-shots.
//
// Playback is modelled here and follows the world's real (unscaled) clock, as sound does while
// the game is paused: a clip of length L at pitch p plays for L / |p| seconds of real time, in
// headless runs too, so isPlaying() is exact and repeatable. The backend only makes it audible.
// Like the engine it stands in for, a source plays only while it is active and enabled, stops
// everything when it is disabled or deactivated, and starts its clip at every activation when
// playOnAwake is set. Muting keeps everything "playing", only silently.
class AudioSource : public Component {
public:
    // Overlapping one-shots per source; the one nearest its end makes room for a new one.
    static constexpr int MAX_ONE_SHOTS = 16;

    AudioSource() = default;
    ~AudioSource() override;

    const AudioClipPtr& clip() const { return clip_; }
    // A different clip stops the main clip (one-shots go on).
    void setClip(AudioClipPtr clip);
    bool mute() const { return mute_; }
    void setMute(bool mute);
    float volume() const { return volume_; }
    void setVolume(float volume); // clamped to 0..1
    float pitch() const { return pitch_; }
    void setPitch(float pitch); // clamped to -3..3; the sign only changes the direction
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool playOnAwake) { playOnAwake_ = playOnAwake; }

    // The main clip from its beginning. Nothing without a clip or while not active and enabled.
    void play();
    // The main clip from `seconds` into it (wrapped into the clip when it loops; a place past the
    // end of a clip that does not loop plays nothing more), so that a piece can go on where it was.
    void playFrom(float seconds);
    // Stops the main clip and every one-shot.
    void stop();
    // The main clip is sounding (one-shots are not counted; see oneShotsPlaying()).
    bool isPlaying() const;
    // Seconds into the main clip (0 when it is not playing).
    float time() const;
    // The clip once more, over whatever the source plays, at volume × volumeScale. An empty clip
    // is an error (logged); nothing plays while the source is not active and enabled.
    void playOneShot(const AudioClipPtr& clip, float volumeScale = 1.f);
    int oneShotsPlaying() const;

    // What the source was asked to play (for tests and diagnostics).
    std::uint64_t playCount() const { return playCount_; }
    std::uint64_t oneShotCount() const { return oneShotCount_; }
    const AudioClipPtr& lastOneShotClip() const { return lastOneShot_; }
    float lastOneShotVolumeScale() const { return lastOneShotScale_; }
    // The backend's voice of the main clip (0 when none), for diagnostics.
    VoiceId voice() const { return voice_; }
    // The gain the backend is given for the main clip: 0 when muted, else the volume.
    float effectiveGain() const { return mute_ ? 0.f : volume_; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    struct OneShot {
        VoiceId voice = 0;
        double endsAt = 0.0; // real seconds
        float scale = 1.f;
        bool active = false;
    };

    double position() const; // seconds into the main clip, before wrapping a loop
    void rebase();           // keeps the position when the pitch changes
    void stopMain();
    void pushSettings();
    VoiceSettings mainSettings() const;

    AudioClipPtr clip_;
    bool mute_ = false;
    float volume_ = 1.f;
    float pitch_ = 1.f;
    bool loop_ = false;
    bool playOnAwake_ = true;

    bool playing_ = false;
    VoiceId voice_ = 0;
    double since_ = 0.0;  // real time of the last rebase
    double played_ = 0.0; // clip seconds played before `since_`

    std::array<OneShot, MAX_ONE_SHOTS> oneShots_{};

    std::uint64_t playCount_ = 0;
    std::uint64_t oneShotCount_ = 0;
    AudioClipPtr lastOneShot_;
    float lastOneShotScale_ = 1.f;
};

} // namespace engine
