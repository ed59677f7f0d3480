/*
 * Plays voices on a fixed pool of OpenAL sources and keeps one device buffer for each clip id.
 * Starting a voice finds or uploads the clip's buffer, picks an idle source or takes over a busy
 * one, and returns an id made of the slot index and its generation. Later updates and stops go
 * through resolve(), which ignores ids whose slot has been halted or reused. A clip's buffer can
 * be deleted only after every source holding it has let go, which sets the order in halt(),
 * releaseClip() and the destructor.
 */
#include "engine/audio/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Voice ids: the slot in the low bits, the slot's use count above, so a stale id never matches.
constexpr int SLOT_BITS = 8;
// The mask is 255, so the index part has room for 256 slots; POOL_SIZE must not grow beyond that.
constexpr VoiceId SLOT_MASK = (VoiceId(1) << SLOT_BITS) - 1;

ALCdevice* dev(void* p) {
    return static_cast<ALCdevice*>(p);
}

// OpenAL wants a positive pitch; a negative one plays as its size (backwards play is not offered).
float alPitch(float pitch) {
    // A pitch of -1.5 plays at 1.5, and 0 plays at 0.01.
    return std::max(std::fabs(pitch), 0.01f);
}

} // namespace

std::unique_ptr<OpenAlBackend> OpenAlBackend::open(const std::string& deviceName, std::string& whyNot) {
    // OpenAL Soft reports a missing device on the console by itself; the game says it once.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!device) {
        whyNot = deviceName.empty() ? "no audio output device" : "no audio device \"" + deviceName + "\"";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) {
            alcDestroyContext(context);
        }
        alcCloseDevice(device);
        whyNot = "the audio device gave no context";
        return nullptr;
    }
    std::unique_ptr<OpenAlBackend> backend(new OpenAlBackend());
    // Stored before the pool is filled, so that the early return for an empty pool closes the
    // context and device through the destructor.
    backend->device_ = device;
    backend->context_ = context;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    backend->deviceName_ = name ? name : "default";
    backend->slots_.reserve(POOL_SIZE);
    for (int i = 0; i < POOL_SIZE; ++i) {
        ALuint source = 0;
        // Clears any earlier error, so the check below reports on alGenSources alone.
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            break; // a device with fewer sources still plays, with fewer overlaps
        }
        backend->slots_.push_back(Slot{source, 0, 0, 0});
    }
    if (backend->slots_.empty()) {
        whyNot = "the audio device gave no sources";
        return nullptr;
    }
    alListenerf(AL_GAIN, 1.f);
    return backend;
}

OpenAlBackend::~OpenAlBackend() {
    // Source and buffer calls act on the current context, so this one has to be current during the
    // cleanup.
    alcMakeContextCurrent(static_cast<ALCcontext*>(context_));
    for (Slot& s : slots_) {
        alSourceStop(s.source);
        alSourcei(s.source, AL_BUFFER, 0);
        alDeleteSources(1, &s.source);
    }
    for (auto& [clip, buffer] : buffers_) {
        alDeleteBuffers(1, &buffer);
    }
    // OpenAL does not destroy a context while it is current, so it is released first.
    alcMakeContextCurrent(nullptr);
    if (context_) {
        alcDestroyContext(static_cast<ALCcontext*>(context_));
    }
    if (device_) {
        alcCloseDevice(dev(device_));
    }
}

bool OpenAlBackend::busy(const Slot& slot) const {
    // A halted or never used slot is known to be idle without asking the device.
    if (slot.clipId == 0) {
        return false;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

unsigned int OpenAlBackend::bufferFor(const AudioClip& clip) {
    if (auto it = buffers_.find(clip.id()); it != buffers_.end()) {
        return it->second;
    }
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
        return 0;
    }
    const ALenum format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // The size is in bytes, two for each 16-bit sample: a stereo clip of 1000 frames has 2000
    // samples and takes 4000 bytes.
    alBufferData(buffer, format, clip.data().data(), static_cast<ALsizei>(clip.data().size() * 2),
                 clip.frequency());
    if (alGetError() != AL_NO_ERROR) {
        // Nothing was stored in buffers_ for this clip, so its next play tries the upload again.
        alDeleteBuffers(1, &buffer);
        log::error("Audio: the device refused the sound \"" + clip.name() + "\"");
        return 0;
    }
    buffers_.emplace(clip.id(), buffer);
    return buffer;
}

void OpenAlBackend::apply(const Slot& slot, const VoiceSettings& settings) {
    alSourcef(slot.source, AL_GAIN, std::max(settings.gain, 0.f));
    alSourcef(slot.source, AL_PITCH, alPitch(settings.pitch));
    alSourcei(slot.source, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
}

void OpenAlBackend::halt(Slot& slot) {
    alSourceStop(slot.source);
    // Detaching the buffer lets releaseClip() delete it; OpenAL refuses to delete a buffer that a
    // source still holds.
    alSourcei(slot.source, AL_BUFFER, 0);
    slot.clipId = 0;
}

VoiceId OpenAlBackend::startVoice(const AudioClip& clip, const VoiceSettings& settings) {
    const ALuint buffer = clip.hasData() ? bufferFor(clip) : 0;
    if (buffer == 0) {
        return 0; // nothing to hear; the source's model still times it
    }
    Slot* slot = nullptr;
    for (Slot& s : slots_) {
        if (!busy(s)) {
            slot = &s;
            break;
        }
    }
    if (!slot) {
        // The oldest short sound gives way; a loop (the music) only when nothing else is playing.
        slot = &*std::min_element(slots_.begin(), slots_.end(), [](const Slot& a, const Slot& b) {
            // Non-looping voices sort before looping ones, then lower start numbers first. With a
            // loop started 1st and short sounds started 5th and 9th, the 5th is taken.
            return a.loop != b.loop ? !a.loop : a.startedAt < b.startedAt;
        });
    }
    halt(*slot);
    // Ids given out earlier for this slot stop resolving from here on, so the previous owner
    // cannot change or stop the new voice. The first use makes it 1, which keeps every id
    // non-zero.
    ++slot->generation;
    slot->clipId = clip.id();
    slot->startedAt = ++starts_;
    slot->loop = settings.loop;
    alSourcei(slot->source, AL_BUFFER, static_cast<ALint>(buffer));
    apply(*slot, settings);
    if (settings.startAt > 0.f) {
        alSourcef(slot->source, AL_SEC_OFFSET, settings.startAt);
    }
    alSourcePlay(slot->source);
    // Slot 5 in its third use gives 3 * 256 + 5 = 773; resolve() splits that back into index 5 and
    // generation 3.
    return slot->generation << SLOT_BITS | static_cast<VoiceId>(slot - slots_.data());
}

const OpenAlBackend::Slot* OpenAlBackend::resolve(VoiceId voice) const {
    const std::size_t index = voice & SLOT_MASK;
    if (voice == 0 || index >= slots_.size()) {
        return nullptr;
    }
    const Slot& s = slots_[index];
    // A voice that has played to its end still resolves until its slot is halted or reused; busy()
    // tells whether it is sounding.
    return s.clipId != 0 && s.generation == (voice >> SLOT_BITS) ? &s : nullptr;
}

OpenAlBackend::Slot* OpenAlBackend::resolve(VoiceId voice) {
    return const_cast<Slot*>(static_cast<const OpenAlBackend*>(this)->resolve(voice));
}

void OpenAlBackend::updateVoice(VoiceId voice, const VoiceSettings& settings) {
    if (Slot* s = resolve(voice)) {
        // startVoice() reads this flag when it chooses a voice to replace, so it has to follow the
        // source's setting.
        s->loop = settings.loop;
        apply(*s, settings);
    }
}

void OpenAlBackend::stopVoice(VoiceId voice) {
    if (Slot* s = resolve(voice)) {
        halt(*s);
    }
}

void OpenAlBackend::releaseClip(std::uint64_t clipId) {
    auto it = buffers_.find(clipId);
    if (it == buffers_.end()) {
        return;
    }
    for (Slot& s : slots_) {
        // Compares the clip id rather than busy(), because a source that finished by itself still
        // holds the buffer.
        if (s.clipId == clipId) {
            halt(s);
        }
    }
    alDeleteBuffers(1, &it->second);
    buffers_.erase(it);
}

OpenAlBackend::VoiceState OpenAlBackend::voiceState(VoiceId voice) const {
    VoiceState state;
    const Slot* s = resolve(voice);
    if (!s) {
        // An id that no longer resolves reads as not playing, with gain and pitch 0.
        return state;
    }
    state.playing = busy(*s);
    alGetSourcef(s->source, AL_GAIN, &state.gain);
    alGetSourcef(s->source, AL_PITCH, &state.pitch);
    ALint looping = AL_FALSE;
    alGetSourcei(s->source, AL_LOOPING, &looping);
    state.loop = looping == AL_TRUE;
    return state;
}

int OpenAlBackend::voicesPlaying() const {
    int n = 0;
    for (const Slot& s : slots_) {
        n += busy(s);
    }
    return n;
}

bool Audio::openDevice(const std::string& deviceName) {
    setBackend(nullptr); // one device at a time: the old one closes before the new one opens
    std::string whyNot;
    std::unique_ptr<OpenAlBackend> backend = OpenAlBackend::open(deviceName, whyNot);
    if (!backend) {
        setBackend(nullptr);
        log::info("Audio: " + whyNot + ", sound is silent");
        return false;
    }
    // Logged before the move below, which leaves this pointer empty.
    log::info("Audio: playing on \"" + backend->deviceName() + "\"");
    setBackend(std::move(backend));
    return true;
}

} // namespace engine
