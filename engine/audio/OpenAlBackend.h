#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Sound through OpenAL Soft: one buffer per clip (made at its first play, freed with the clip),
// and a fixed pool of sources shared by all voices, so one-shots overlap; when every source is
// busy the oldest non-looping voice gives way, so a crowd of hits never silences the music. Mute is a gain of
// 0. Made by Audio::openDevice.
class OpenAlBackend : public AudioBackend {
public:
    static constexpr int POOL_SIZE = 32;

    // nullptr (and `whyNot` filled) when there is no device or no context.
    static std::unique_ptr<OpenAlBackend> open(const std::string& deviceName, std::string& whyNot);
    ~OpenAlBackend() override;

    std::string_view name() const override { return "openal"; }
    bool audible() const override { return true; }
    VoiceId startVoice(const AudioClip& clip, const VoiceSettings& settings) override;
    void updateVoice(VoiceId voice, const VoiceSettings& settings) override;
    void stopVoice(VoiceId voice) override;
    void releaseClip(std::uint64_t clipId) override;

    const std::string& deviceName() const { return deviceName_; }

    // What the device is doing with a voice, read back from OpenAL (tests, diagnostics).
    struct VoiceState {
        bool playing = false;
        float gain = 0.f;
        float pitch = 0.f;
        bool loop = false;
    };
    VoiceState voiceState(VoiceId voice) const;
    int voicesPlaying() const;
    std::size_t bufferCount() const { return buffers_.size(); }

private:
    struct Slot {
        unsigned int source = 0;
        std::uint64_t generation = 0;
        std::uint64_t clipId = 0;
        std::uint64_t startedAt = 0; // start order, for stealing the oldest
        bool loop = false;
    };

    OpenAlBackend() = default;
    Slot* resolve(VoiceId voice);
    const Slot* resolve(VoiceId voice) const;
    bool busy(const Slot& slot) const;
    unsigned int bufferFor(const AudioClip& clip);
    void apply(const Slot& slot, const VoiceSettings& settings);
    void halt(Slot& slot);

    void* device_ = nullptr;
    void* context_ = nullptr;
    std::string deviceName_;
    std::vector<Slot> slots_;
    std::unordered_map<std::uint64_t, unsigned int> buffers_;
    std::uint64_t starts_ = 0;
};

} // namespace engine
