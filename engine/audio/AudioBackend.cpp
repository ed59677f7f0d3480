#include "engine/audio/AudioBackend.h"

#include "engine/audio/AudioClip.h"

namespace engine {
namespace {

// Plain pointer so that clips freed during process exit can still ask for it safely.
AudioBackend* current = nullptr;
bool exiting = false;

struct Holder {
    std::unique_ptr<AudioBackend> owned;
    ~Holder() {
        current = nullptr;
        exiting = true;
    }
};

Holder& holder() {
    static Holder h;
    return h;
}

} // namespace

VoiceId SilentAudioBackend::startVoice(const AudioClip& clip, const VoiceSettings& settings) {
    ++started_;
    last_ = settings;
    lastClip_ = &clip;
    return next_++;
}

void SilentAudioBackend::updateVoice(VoiceId voice, const VoiceSettings& settings) {
    if (voice != 0) {
        ++updates_;
        last_ = settings;
    }
}

void SilentAudioBackend::stopVoice(VoiceId voice) {
    if (voice != 0) {
        ++stopped_;
    }
}

AudioBackend& Audio::backend() {
    if (!current && exiting) {
        // A source stopped during process exit: the real backend is gone, nothing is heard.
        static SilentAudioBackend* afterExit = new SilentAudioBackend();
        return *afterExit;
    }
    if (!current) {
        Holder& h = holder();
        h.owned = std::make_unique<SilentAudioBackend>();
        current = h.owned.get();
    }
    return *current;
}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    Holder& h = holder();
    current = nullptr;
    h.owned = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    current = h.owned.get();
}

SilentAudioBackend* Audio::silent() {
    return dynamic_cast<SilentAudioBackend*>(&backend());
}

namespace detail {
void clipReleased(std::uint64_t clipId) {
    if (current) {
        current->releaseClip(clipId);
    }
}
} // namespace detail

} // namespace engine
