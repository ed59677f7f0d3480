/*
 * Checks how sound files become AudioClips: WAV and Ogg Vorbis bytes are decoded straight from
 * memory, and damaged or unsupported bytes must raise an AudioError naming the clip. The last test
 * goes through AudioClips instead, which finds files under the assets directory and keeps the
 * loaded clips. That directory and cache are shared state, so the test sets them up first and
 * resets them when done.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/platform/Resources.h"
#include "tests/unit/engine_audio/WavSupport.h"

namespace {

using engine::AudioClip;
using engine::AudioClips;
using engine::AudioError;
using wav_test::makeWav;
using wav_test::WavFormat;

TEST(Wav, ReadsSixteenBitPcmMonoAndStereo) {
    WavFormat mono;
    mono.samples = {0, 1000, -1000, 32767, -32768, 5};
    // The size field says 3, but the chunk takes 4 bytes with its padding. A reader that skips
    // only 3 would look for the next chunk one byte too early. The explicit 8 keeps the NULs in
    // the string.
    mono.extraChunk = std::string("LIST") + std::string("\x03\0\0\0abc\0", 8); // odd size, padded
    auto clip = AudioClip::fromWav("peep", makeWav(mono));
    EXPECT_EQ(clip->name(), "peep");
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->samples(), 6u);
    EXPECT_EQ(clip->data(), mono.samples);
    EXPECT_NEAR(clip->length(), 6.f / 22050.f, 1e-9);

    WavFormat stereo;
    stereo.channels = 2;
    stereo.rate = 11025;
    // samples() counts frames, not single values: 11025 * 2 * 3 = 66150 values in two channels are
    // 33075 frames, and 33075 / 11025 gives 3 s.
    stereo.samples.assign(11025 * 2 * 3, 7); // 3 s of frames
    auto music = AudioClip::fromWav("loop", makeWav(stereo));
    EXPECT_EQ(music->channels(), 2);
    EXPECT_EQ(music->samples(), 11025u * 3);
    EXPECT_FLOAT_EQ(music->length(), 3.f);
}

// The browser's sounds ship as Ogg Vorbis: a stereo fifth of a second (440 Hz left, 660 Hz right,
// encoded by oggenc) decodes to its length and channels, and what is not Ogg says so.
TEST(OggVorbis, DecodesStereoToItsLengthAndRefusesWhatIsNoOgg) {
    std::ifstream in(std::string(BARNFLING_SOURCE_DIR) + "/tests/unit/engine_audio/tone.ogg",
                     std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened reads as an empty string, so this stops the test before
    // decoding.
    ASSERT_GT(bytes.size(), 100u);
    auto clip = AudioClip::fromOggVorbis("tone", bytes);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->samples(), 4410u);
    EXPECT_NEAR(clip->length(), 0.2f, 1e-6f);
    // A tone, not silence: the loudest sample near the encoded amplitude.
    int loudest = 0;
    for (std::int16_t s : clip->data()) {
        loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    }
    EXPECT_GT(loudest, 9000);
    EXPECT_LT(loudest, 15000);

    // Three ways to fail: nothing at all, the right first four letters with no Ogg behind them,
    // and a real file cut off after 60 bytes.
    for (const std::string& bad : {std::string(), std::string("OggS not really"), bytes.substr(0, 60)}) {
        try {
            AudioClip::fromOggVorbis("broken", bad);
            ADD_FAILURE() << "no error for " << bad.size() << " bytes";
        } catch (const AudioError& e) {
            EXPECT_NE(std::string(e.what()).find("\"broken\""), std::string::npos) << e.what();
        }
    }
}

TEST(Wav, RefusesWhatItCannotPlayWithAClearReason) {
    // Applies one change to an otherwise good four-sample file, so each refusal has a single
    // cause.
    auto with = [](auto change) {
        WavFormat w;
        w.samples = {1, 2, 3, 4};
        change(w);
        return makeWav(w);
    };
    std::string truncated = with([](WavFormat&) {});
    // The sizes written in the file stay as they were, so the data now claims more bytes than are
    // left.
    truncated.resize(truncated.size() - 3);
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "not a RIFF/WAVE file"},
        {"text", "hello, this is not a sound file", "not a RIFF/WAVE file"},
        {"8-bit", with([](WavFormat& w) { w.bits = 8; }), "8-bit samples"},
        {"float", with([](WavFormat& w) { w.format = 3; }), "format 3 is not PCM"},
        {"surround", with([](WavFormat& w) { w.channels = 6; }), "6 channels"},
        {"no data", with([](WavFormat& w) { w.withData = false; }), "no data chunk"},
        {"cut short", truncated, "runs past the end of the file"},
    };
    for (const Case& c : cases) {
        try {
            AudioClip::fromWav("bad", c.bytes);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const AudioError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find("\"bad\""), std::string::npos) << e.what();
        }
    }
}

TEST(Wav, ClipsAreLoadedByResourcePathOnceAndShared) {
    const auto dir = std::filesystem::path(BARNFLING_BINARY_DIR) / "tests" / "wav-assets";
    std::filesystem::create_directories(dir / "Sounds");
    WavFormat w;
    w.samples.assign(2205, 100);
    // The temporary stream closes at the end of the statement, so the file is fully written before
    // it is loaded.
    std::ofstream(dir / "Sounds" / "kick.wav", std::ios::binary) << makeWav(w);
    std::ofstream(dir / "Sounds" / "broken.wav", std::ios::binary) << "RIFF";
    engine::Resources::setAssetsDir(dir.string());
    // Done after the directory changes, so that clips loaded from the former one are not handed
    // out.
    AudioClips::clear();

    auto kick = AudioClips::load("Sounds/kick");
    EXPECT_EQ(kick->name(), "kick");
    EXPECT_NEAR(kick->length(), 0.1f, 1e-6);
    // Compares pointers: the second load has to return the same clip, not an equal copy.
    EXPECT_EQ(AudioClips::load("Sounds/kick"), kick);
    EXPECT_EQ(AudioClips::load("Sounds/kick.wav")->samples(), kick->samples());
    EXPECT_EQ(AudioClips::find("Sounds/kick"), kick);
    // find() answers null for a clip it does not have, where load() throws. A missing file or a
    // path leading out of the assets is a ResourceError; a file that is there but cannot be
    // decoded is an AudioError.
    EXPECT_EQ(AudioClips::find("Sounds/moo"), nullptr);
    EXPECT_THROW(AudioClips::load("Sounds/moo"), engine::ResourceError);
    EXPECT_THROW(AudioClips::load("../Sounds/kick"), engine::ResourceError);
    EXPECT_THROW(AudioClips::load("/etc/passwd"), engine::ResourceError);
    EXPECT_THROW(AudioClips::load("Sounds/broken"), AudioError);

    // Clips made in code stand in for files.
    auto silent = std::make_shared<AudioClip>("test", 2.f);
    AudioClips::add("Sounds/test", silent);
    EXPECT_EQ(AudioClips::load("Sounds/test"), silent);
    // Made from a name and a length alone, this clip has no samples, yet load() returns it with no
    // file of that name written here.
    EXPECT_FALSE(silent->hasData());

    AudioClips::clear();
    engine::Resources::setAssetsDir("");
}

} // namespace
