/*
 * Plays clips through an AudioSource in a small test world and checks its state against the silent
 * backend, which makes no sound but counts voices and keeps the last settings it was given.
 * Playback moves on only as runFor steps the world, so clip lengths are measured in simulated
 * seconds. The main clip and the one-shots are followed separately, but volume, mute and
 * deactivation act on both.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/support/ScopedWorld.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;

struct AudioSourceTest : ::testing::Test {
    testing_support::ScopedWorld w;
    AudioSource* source = nullptr;
    engine::AudioClipPtr clip = std::make_shared<AudioClip>("moo", 1.0f);

    AudioSourceTest() {
        // Passing null puts the silent backend in place, which backend() below relies on when it
        // dereferences the pointer.
        engine::Audio::setBackend(nullptr);
        source = &engine::createObject("speaker").addComponent<AudioSource>();
    }
    engine::SilentAudioBackend& backend() { return *engine::Audio::silent(); }
};

TEST_F(AudioSourceTest, PlayFollowsTheClipLengthInRealTimeAlsoWhilePaused) {
    source->setClip(clip);
    source->play();
    ASSERT_TRUE(source->isPlaying());
    // Stops game time; the sound must still reach 0.5 s and, after 1.1 s in all, have run past its
    // one second.
    engine::Time::setTimeScale(0.f);
    w.runFor(0.5f, 0.1f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-4);
    w.runFor(0.6f, 0.1f);
    EXPECT_FALSE(source->isPlaying());

    // Twice the pitch, half the time; a loop never ends.
    source->setPitch(2.f);
    // At pitch 2 the one-second clip lasts 0.5 s: still playing after 0.4 s, over after 0.6 s.
    source->play();
    w.runFor(0.4f, 0.1f);
    EXPECT_TRUE(source->isPlaying());
    w.runFor(0.2f, 0.1f);
    EXPECT_FALSE(source->isPlaying());
    source->setLoop(true);
    source->play();
    w.runFor(5.f, 0.1f);
    EXPECT_TRUE(source->isPlaying());
    // Three calls of play; the rounds of the loop are not counted.
    EXPECT_EQ(source->playCount(), 3u);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndAreRecorded) {
    auto honk = std::make_shared<AudioClip>("honk", 0.3f);
    source->playOneShot(clip, 0.5f);
    source->playOneShot(honk, 0.25f);
    EXPECT_EQ(source->oneShotsPlaying(), 2);
    EXPECT_EQ(source->oneShotCount(), 2u);
    EXPECT_EQ(source->lastOneShotClip(), honk);
    EXPECT_FLOAT_EQ(source->lastOneShotVolumeScale(), 0.25f);
    EXPECT_FALSE(source->isPlaying()); // one-shots are not the main clip
    // 0.4 s outlasts the 0.3 s honk but not the one-second clip, which ends within the next 0.7 s.
    w.runFor(0.4f, 0.1f);
    EXPECT_EQ(source->oneShotsPlaying(), 1);
    w.runFor(0.7f, 0.1f);
    EXPECT_EQ(source->oneShotsPlaying(), 0);
    EXPECT_EQ(backend().voicesStarted(), 2u);

    // More one-shots than slots: the oldest makes room, the count stays at the limit.
    for (int i = 0; i < AudioSource::MAX_ONE_SHOTS + 3; ++i) {
        source->playOneShot(clip);
    }
    EXPECT_EQ(source->oneShotsPlaying(), AudioSource::MAX_ONE_SHOTS);
    // Three over the limit means three stopped early. The two one-shots that ran out above are not
    // among them.
    EXPECT_EQ(backend().voicesStopped(), 3u);
}

TEST_F(AudioSourceTest, MuteAndVolumeReachTheBackendAsGain) {
    source->setVolume(0.6f);
    source->playOneShot(clip, 0.5f);
    // Volume times the one-shot's own scale: 0.6 * 0.5 = 0.3.
    EXPECT_FLOAT_EQ(backend().lastSettings().gain, 0.3f);
    source->setMute(true);
    // Muting reaches a voice that is already playing, not just later ones.
    EXPECT_FLOAT_EQ(backend().lastSettings().gain, 0.f);
    EXPECT_EQ(source->oneShotsPlaying(), 1); // muted sounds still play, silently
    source->setClip(clip);
    source->play();
    EXPECT_FLOAT_EQ(backend().lastSettings().gain, 0.f);
    EXPECT_TRUE(source->isPlaying());
    source->setMute(false);
    EXPECT_FLOAT_EQ(source->effectiveGain(), 0.6f);
    source->setVolume(4.f);
    // Volume is held between 0 and 1, so 4 becomes 1 and -1 becomes 0.
    EXPECT_FLOAT_EQ(source->volume(), 1.f);
    source->setVolume(-1.f);
    EXPECT_FLOAT_EQ(source->volume(), 0.f);
}

TEST_F(AudioSourceTest, NothingPlaysWhileDisabledAndDeactivationStopsAll) {
    source->setClip(clip);
    source->play();
    source->playOneShot(clip);
    source->sceneObject().setActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->oneShotsPlaying(), 0);
    // Requests on an inactive object are dropped, not kept for later, and the counters stay at 1.
    // Enabling the component changes nothing while its object is inactive.
    source->play();
    source->playOneShot(clip);
    source->setEnabled(true);
    EXPECT_EQ(source->playCount(), 1u);
    EXPECT_EQ(source->oneShotCount(), 1u);

    // playOnAwake starts the clip at every activation.
    source->sceneObject().setActive(true);
    EXPECT_TRUE(source->isPlaying());
    // The start made by playOnAwake counts like a call of play.
    EXPECT_EQ(source->playCount(), 2u);
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying());

    engine::log::Capture log;
    source->setEnabled(true);
    source->playOneShot(nullptr);
    // A null clip is reported once in the log and does not throw.
    EXPECT_EQ(log.errors().size(), 1u);
}

} // namespace
