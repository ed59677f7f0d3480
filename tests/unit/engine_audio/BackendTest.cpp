#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/core/Log.h"
#include "tests/support/ScopedWorld.h"

namespace {

// OpenAL Soft's "null" driver is a real device that mixes into nothing, so the OpenAL backend
// runs here without sound hardware. Set before the library is first used.
const bool driversChosen = [] {
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("ALSOFT_LOGLEVEL", "0", 1);
    return true;
}();

using engine::Audio;
using engine::AudioSource;
using engine::OpenAlBackend;

engine::AudioClipPtr tone(const char* name, float seconds) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(22050 * seconds));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(8000 * std::sin(static_cast<double>(i) * 0.1));
    }
    return std::make_shared<engine::AudioClip>(name, std::move(samples), 22050, 1);
}

struct BackendTest : ::testing::Test {
    testing_support::ScopedWorld w;
    ~BackendTest() override { Audio::setBackend(nullptr); }
};

TEST_F(BackendTest, NoDeviceLeavesTheSilentBackendWithOneInfoLine) {
    ASSERT_TRUE(driversChosen);
    engine::log::Capture log;
    EXPECT_FALSE(Audio::openDevice("no-such-device"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Info);
    EXPECT_EQ(log.lines()[0].text, "Audio: no audio device \"no-such-device\", sound is silent");
    ASSERT_NE(Audio::silent(), nullptr);
    EXPECT_FALSE(Audio::backend().audible());

    // Sources go on exactly as before.
    AudioSource& s = engine::createObject("speaker").addComponent<AudioSource>();
    s.playOneShot(tone("kick", 0.2f));
    EXPECT_EQ(s.oneShotsPlaying(), 1);
}

TEST_F(BackendTest, OpenAlPlaysOverlappingVoicesWithGainPitchAndLoop) {
    ASSERT_TRUE(Audio::openDevice());
    auto* al = dynamic_cast<OpenAlBackend*>(&Audio::backend());
    ASSERT_NE(al, nullptr);
    EXPECT_TRUE(al->audible());

    auto music = tone("music", 2.f);
    auto hit = tone("hit", 1.f);
    AudioSource& s = engine::createObject("speaker").addComponent<AudioSource>();
    s.setClip(music);
    s.setLoop(true);
    s.setVolume(0.5f);
    s.play();
    s.playOneShot(hit, 0.5f);
    s.playOneShot(hit);
    EXPECT_EQ(al->voicesPlaying(), 3);
    EXPECT_EQ(al->bufferCount(), 2u); // one buffer per clip, shared by its voices

    OpenAlBackend::VoiceState main = al->voiceState(s.voice());
    EXPECT_TRUE(main.playing);
    EXPECT_TRUE(main.loop);
    EXPECT_FLOAT_EQ(main.gain, 0.5f);
    s.setMute(true);
    EXPECT_FLOAT_EQ(al->voiceState(s.voice()).gain, 0.f);
    s.setMute(false);
    s.setPitch(1.5f);
    EXPECT_FLOAT_EQ(al->voiceState(s.voice()).pitch, 1.5f);
    EXPECT_FLOAT_EQ(al->voiceState(s.voice()).gain, 0.5f);

    // Deactivation stops every voice of the source; a stale voice id reaches nothing.
    const engine::VoiceId old = s.voice();
    s.sceneObject().setActive(false);
    EXPECT_EQ(al->voicesPlaying(), 0);
    EXPECT_FALSE(al->voiceState(old).playing);

    // The pool is shared: more voices than sources, and the oldest short ones give way, not the
    // music.
    AudioSource& m = engine::createObject("music").addComponent<AudioSource>();
    m.setClip(music);
    m.setLoop(true);
    m.play();
    AudioSource& a = engine::createObject("a").addComponent<AudioSource>();
    AudioSource& b = engine::createObject("b").addComponent<AudioSource>();
    AudioSource& c = engine::createObject("c").addComponent<AudioSource>();
    for (int i = 0; i < OpenAlBackend::POOL_SIZE + 4; ++i) {
        (i % 3 == 0 ? a : i % 3 == 1 ? b : c).playOneShot(hit);
    }
    EXPECT_EQ(al->voicesPlaying(), OpenAlBackend::POOL_SIZE);
    EXPECT_TRUE(al->voiceState(m.voice()).playing);
    m.stop();

    // A clip that goes away takes its buffer and its voices with it.
    a.stop();
    b.stop();
    c.stop();
    s.setClip(nullptr);
    m.setClip(nullptr);
    music.reset();
    EXPECT_EQ(al->bufferCount(), 1u);
    hit.reset();
    EXPECT_EQ(al->bufferCount(), 1u); // the sources' record still holds the last one-shot
}

} // namespace
