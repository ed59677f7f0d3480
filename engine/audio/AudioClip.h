#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A WAV file that is not one the game can play (not RIFF/WAVE, not 16-bit PCM, no data, ...).
// The message names the file and what is wrong with it.
class AudioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A sound: a name, a length, and (when it came from a file) its 16-bit PCM frames. Clips are
// immutable and shared; sources and lists of sounds hold an AudioClipPtr.
class AudioClip {
public:
    // A clip without sound data that lasts `lengthSeconds`: for tests and for sources that only
    // need the timing (it plays silently on every backend). Negative lengths read as 0.
    AudioClip(std::string name, float lengthSeconds);
    // Interleaved 16-bit frames. frequency > 0 and channels 1 or 2, else AudioError.
    AudioClip(std::string name, std::vector<std::int16_t> interleaved, int frequency, int channels);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    float length() const { return length_; }        // seconds
    int frequency() const { return frequency_; }    // 0 for a clip without data
    int channels() const { return channels_; }      // 0 for a clip without data
    std::size_t samples() const { return frames_; } // frames (one per channel group)
    const std::vector<std::int16_t>& data() const { return data_; }
    bool hasData() const { return !data_.empty(); }
    // Unique in the process; backends key their buffers on it.
    std::uint64_t id() const { return id_; }

    // Parses a RIFF/WAVE image: 16-bit PCM, mono or stereo; unknown chunks are skipped.
    static std::shared_ptr<AudioClip> fromWav(std::string name, std::string_view bytes);
    // Decodes an Ogg Vorbis image, mono or stereo (AudioError when it is none).
    static std::shared_ptr<AudioClip> fromOggVorbis(std::string name, std::string_view bytes);
    // Reads and parses a file (FileError when it cannot be read, AudioError when it is no such WAV).
    static std::shared_ptr<AudioClip> loadWav(const std::string& filePath);

private:
    std::string name_;
    std::vector<std::int16_t> data_;
    std::size_t frames_ = 0;
    float length_ = 0.f;
    int frequency_ = 0;
    int channels_ = 0;
    std::uint64_t id_ = 0;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Clips by resource path, like the editor's resource folder: "Sounds/kick" is
// <assets>/Sounds/kick.wav (or the path as given when it already names the file). A loaded clip
// is kept for the process, so every source that names it shares one clip and one device buffer.
class AudioClips {
public:
    // ResourceError for a path that may not name a resource or names no file; AudioError for a
    // file that is not a playable WAV. The clip's name is the path's last part ("kick").
    static AudioClipPtr load(std::string_view path);
    // A clip made in code, found by later load() calls under this path.
    static void add(std::string path, AudioClipPtr clip);
    // Loaded or added clips only; nullptr otherwise (nothing is read).
    static AudioClipPtr find(std::string_view path);
    static void clear();
};

} // namespace engine
