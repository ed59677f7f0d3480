// stb_vorbis's decoder, compiled once for the clips (AudioClip::fromOggVorbis).
#include "engine/audio/AudioClip.h"

#include <cstdlib>
#include <memory>
#include <string>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#endif
#include <stb/stb_vorbis.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

// Decodes the whole stream in one call into a buffer the decoder allocates, then copies it into a
// vector the clip can own.
std::shared_ptr<AudioClip> AudioClip::fromOggVorbis(std::string name, std::string_view bytes) {
    int channels = 0;
    int rate = 0;
    short* decoded = nullptr;
    const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &channels, &rate, &decoded);
    // Takes ownership before the checks, so the buffer is freed on every way out, throws included.
    // It comes from malloc, hence std::free; a null pointer is never passed to the deleter.
    const std::unique_ptr<short, decltype(&std::free)> owned(decoded, &std::free);
    // A negative count is the decoder's error result.
    if (frames < 0 || !decoded) {
        throw AudioError("cannot use \"" + name +
                         "\" as a sound: not an Ogg Vorbis stream stb_vorbis can read");
    }
    if (channels < 1 || channels > 2 || rate <= 0) {
        throw AudioError("cannot use \"" + name + "\" as a sound: " + std::to_string(channels) +
                         " channels (mono or stereo only)");
    }
    // The count is per channel, so 1000 stereo frames copy 2000 interleaved samples.
    std::vector<std::int16_t> samples(decoded, decoded + static_cast<std::size_t>(frames) *
                                                             static_cast<std::size_t>(channels));
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), rate, channels);
}

} // namespace engine
