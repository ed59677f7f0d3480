#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AudioClip;

// A sound being played by a backend: 0 is none. Ids are never reused, so a stale id is harmless.
using VoiceId = std::uint64_t;

struct VoiceSettings {
    float gain = 1.f; // 0 when muted
    float pitch = 1.f;
    bool loop = false;
    // Where a voice starts, in seconds into its clip (read by startVoice only).
    float startAt = 0.f;
};

// Where audio sources send their sounds. Sources keep the playback model (what plays, for how
// long); a backend only makes it audible. Every call comes from the main thread.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string_view name() const = 0;
    // True when sound really reaches a device.
    virtual bool audible() const = 0;
    // Starts the clip at settings.startAt (its beginning by default). A clip without data may give
    // a voice that sounds nothing.
    virtual VoiceId startVoice(const AudioClip& clip, const VoiceSettings& settings) = 0;
    virtual void updateVoice(VoiceId voice, const VoiceSettings& settings) = 0;
    virtual void stopVoice(VoiceId voice) = 0;
    // The clip is going away: stop what plays it and free what was made for it.
    virtual void releaseClip(std::uint64_t /*clipId*/) {}
};

// The backend of headless runs and machines without an audio device: it plays nothing and counts
// what it was asked, so tests can see what reached the backend.
class SilentAudioBackend : public AudioBackend {
public:
    std::string_view name() const override { return "silent"; }
    bool audible() const override { return false; }
    VoiceId startVoice(const AudioClip& clip, const VoiceSettings& settings) override;
    void updateVoice(VoiceId voice, const VoiceSettings& settings) override;
    void stopVoice(VoiceId voice) override;

    std::uint64_t voicesStarted() const { return started_; }
    std::uint64_t voicesStopped() const { return stopped_; }
    std::uint64_t voiceUpdates() const { return updates_; }
    // The settings of the last start or update.
    const VoiceSettings& lastSettings() const { return last_; }
    const AudioClip* lastClip() const { return lastClip_; } // only for comparison; may be gone

private:
    VoiceId next_ = 1;
    std::uint64_t started_ = 0;
    std::uint64_t stopped_ = 0;
    std::uint64_t updates_ = 0;
    VoiceSettings last_;
    const AudioClip* lastClip_ = nullptr;
};

// The process's audio backend: silent until a device is opened.
class Audio {
public:
    static AudioBackend& backend();
    // Takes over a backend (nullptr returns to a fresh silent one). Sources that are playing keep
    // their model but their old voices are gone; start them again if they must be heard.
    static void setBackend(std::unique_ptr<AudioBackend> backend);
    // Opens the OpenAL device (the system default when deviceName is empty). When there is none
    // (headless machines, CI) the silent backend stays and one info line says so. True when a
    // device was opened.
    static bool openDevice(const std::string& deviceName = "");
    // The silent backend when it is the current one, else nullptr (tests).
    static SilentAudioBackend* silent();
};

namespace detail {
// Called by ~AudioClip; safe during process exit.
void clipReleased(std::uint64_t clipId);
} // namespace detail

} // namespace engine
