/*
 * Builds sound clips from WAV bytes or ready-made samples and keeps a process-wide table of clips
 * by path. A load first asks the table, then finds a file, reads it whole and hands the bytes to
 * the Ogg or WAV decoder; both end in the constructor that takes samples, which checks rate and
 * channels again. Each clip draws a new id when it is made and reports that id to the audio
 * backend when it is destroyed, so that whatever the backend keyed on it can go.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>

#include "engine/audio/AudioBackend.h"
#include "engine/platform/Files.h"
#include "engine/platform/Resources.h"

namespace engine {
namespace {

// Counts from 1 and never hands out 0; the atomic keeps ids distinct even when clips are made on
// several threads.
std::uint64_t nextClipId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// Puts the bytes together lowest first, so the result does not depend on the host's byte order: 44
// AC 00 00 (hex) gives 44100. Each byte is widened before its shift, as p[3] << 24 could overflow
// a signed int.
std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint16_t le16(const unsigned char* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

// Being noreturn lets fromWav end in a call to it without a return value.
[[noreturn]] void bad(const std::string& name, const std::string& why) {
    throw AudioError("cannot use \"" + name + "\" as a sound: " + why);
}

} // namespace

// The test is written as "> 0" so that NaN becomes 0 as well as negative lengths.
AudioClip::AudioClip(std::string name, float lengthSeconds)
    : name_(std::move(name)), length_(lengthSeconds > 0.f ? lengthSeconds : 0.f), id_(nextClipId()) {}

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> interleaved, int frequency, int channels)
    : name_(std::move(name)), data_(std::move(interleaved)), frequency_(frequency), channels_(channels),
      id_(nextClipId()) {
    // Messages use name_, as the parameter has already been moved from. A throw here skips the
    // destructor, so no release is reported for a rejected clip.
    if (frequency <= 0) {
        bad(name_, "sample rate " + std::to_string(frequency) + " is not positive");
    }
    if (channels != 1 && channels != 2) {
        bad(name_, std::to_string(channels) + " channels (only mono and stereo are played)");
    }
    // Integer division drops an incomplete last frame, and the resize cuts its samples off: 5
    // stereo samples become 2 frames and 4 samples.
    frames_ = data_.size() / static_cast<std::size_t>(channels);
    data_.resize(frames_ * static_cast<std::size_t>(channels));
    length_ = static_cast<float>(static_cast<double>(frames_) / frequency);
}

AudioClip::~AudioClip() {
    detail::clipReleased(id_);
}

std::shared_ptr<AudioClip> AudioClip::fromWav(std::string name, std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    if (n < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
        bad(name, "not a RIFF/WAVE file");
    }
    bool haveFormat = false;
    int channels = 0;
    int frequency = 0;
    int bits = 0;
    std::size_t pos = 12;
    while (pos + 8 <= n) {
        const unsigned char* chunk = p + pos;
        const std::size_t size = le32(chunk + 4);
        const std::size_t body = pos + 8;
        // The loop condition guarantees body <= n, so the subtraction cannot wrap; adding size to
        // body instead could, where size_t has 32 bits.
        if (size > n - body) {
            bad(name, std::string("chunk \"") + std::string(bytes.substr(pos, 4)) +
                          "\" runs past the end of the file");
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) {
                bad(name, "format chunk too short");
            }
            const unsigned char* f = p + body;
            int format = le16(f);
            // The sub-format starts at byte 24 of the chunk, so 26 bytes are needed to read it. A
            // shorter chunk keeps 0xFFFE and is refused below as not PCM.
            if (format == 0xFFFE && size >= 26) {
                format = le16(f + 24); // the sub-format of WAVE_FORMAT_EXTENSIBLE
            }
            if (format != 1) {
                bad(name, "format " + std::to_string(format) + " is not PCM");
            }
            channels = le16(f + 2);
            frequency = static_cast<int>(le32(f + 4));
            bits = le16(f + 14);
            if (bits != 16) {
                bad(name, std::to_string(bits) + "-bit samples (only 16-bit PCM is played)");
            }
            if (channels != 1 && channels != 2) {
                bad(name, std::to_string(channels) + " channels (only mono and stereo are played)");
            }
            // Also catches rates above the int range, which turn negative in the cast.
            if (frequency <= 0) {
                bad(name, "sample rate 0");
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                bad(name, "data chunk before the format chunk");
            }
            // An odd last byte is left out: 5 bytes give 2 samples.
            std::vector<std::int16_t> samples(size / 2);
            for (std::size_t i = 0; i < samples.size(); ++i) {
                samples[i] = static_cast<std::int16_t>(le16(p + body + 2 * i));
            }
            // The first data chunk ends the parse; chunks after it are not looked at.
            return std::make_shared<AudioClip>(std::move(name), std::move(samples), frequency, channels);
        }
        // With pos 12 and size 5, body is 20 and the next chunk starts at 26.
        pos = body + size + (size & 1); // chunks are padded to an even size
    }
    bad(name, haveFormat ? "no data chunk" : "no format chunk");
}

std::shared_ptr<AudioClip> AudioClip::loadWav(const std::string& filePath) {
    return fromWav(std::filesystem::path(filePath).stem().string(), files::readText(filePath));
}

// ---------------------------------------------------------------- registry

namespace {

std::map<std::string, AudioClipPtr, std::less<>>& registry() {
    static std::map<std::string, AudioClipPtr, std::less<>> clips;
    return clips;
}

} // namespace

AudioClipPtr AudioClips::load(std::string_view path) {
    if (AudioClipPtr known = find(path)) {
        return known;
    }
    // A sound ships as Ogg Vorbis where its size counts (the browser's download), else as WAV.
    const std::optional<std::filesystem::path> file = Resources::findFile(path, {".ogg", ".wav", ""});
    if (!file) {
        throw ResourceError("no sound \"" + std::string(path) + "\" (looked for " +
                            (std::filesystem::path(Resources::assetsDir()) / path).string() +
                            ".ogg or .wav)");
    }
    std::string name = std::filesystem::path(path).stem().string();
    const std::string bytes = files::readText(file->string());
    AudioClipPtr clip = file->extension() == ".ogg" ? AudioClip::fromOggVorbis(std::move(name), bytes)
                                                    : AudioClip::fromWav(std::move(name), bytes);
    // Reached only after a successful decode, so a failed load leaves no entry and the next call
    // tries again. The key is the path as the caller spelled it, not the file found.
    registry().emplace(std::string(path), clip);
    return clip;
}

void AudioClips::add(std::string path, AudioClipPtr clip) {
    // Replaces an earlier clip under the same path; holders of the old one keep it.
    registry()[std::move(path)] = std::move(clip);
}

AudioClipPtr AudioClips::find(std::string_view path) {
    // The map's transparent comparator takes the string_view directly, without building a string.
    auto it = registry().find(path);
    return it == registry().end() ? nullptr : it->second;
}

void AudioClips::clear() {
    // Drops only the table's references: a clip held elsewhere lives on, and a later load of its
    // path makes a new clip with a new id.
    registry().clear();
}

} // namespace engine
