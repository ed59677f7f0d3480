/*
 * Checks that sound components follow the one shared sound setting: they mute and unmute with it,
 * the choice is stored, and background music picks a piece or carries on with the one already
 * playing. A change goes from the setting to its subscribers, the live sources and the toggle
 * button, and to the settings file. The setting and the piece being played both outlive a single
 * test, so SetUp puts them back to a known state. Play counts tell a restarted piece from one that
 * simply went on.
 */
#include "Scripts/Effects/Sounds/SoundSource.h"
#include "Scripts/Effects/Sounds/BgMusicSource.h"
#include "Scripts/GameSystem/Settings.h"
#include "Scripts/Ui/SoundToggleButton.h"

#include "tests/support/ScopedWorld.h"
#include "tests/unit/launcher/TempFolders.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Effects::Sounds::BgMusicSource;
using Effects::Sounds::SoundSource;
using GameSystem::Settings;

class Sounds : public launcher_tests::Folders {
protected:
    // The base goes first so that the write caused by setValue lands in the temporary folder. The
    // setting is a process-wide object and may still be off from an earlier test.
    void SetUp() override {
        Folders::SetUp();
        soundOn().setValue(true);
        BgMusicSource::forgetPlayingPiece();
    }
    static Aspects::Aspect<bool>& soundOn() { return Settings::getInstance().soundOn; }

    // An audio source with its sound component, created the way a scene creates it.
    template <class Sound>
    Sound& makeSource(const std::string& name, int tracks = 0,
                      const std::vector<engine::AudioClipPtr>* playlist = nullptr) {
        engine::SceneObject& object = engine::createObject(name);
        // The object stays inactive until its audio source, flags and playlist are in place,
        // because a music source picks its piece as soon as it comes to life.
        object.setActive(false);
        auto& audio = object.addComponent<engine::AudioSource>();
        // With play on awake off, the play count holds only the plays the sound component asked
        // for.
        audio.setPlayOnAwake(false);
        Sound& sound = object.addComponent<Sound>();
        // Only the music source has its playlist filled; for a plain SoundSource this block is not
        // compiled and both extra arguments are ignored.
        if constexpr (std::is_same_v<Sound, BgMusicSource>) {
            if (playlist) {
                sound.playlist = *playlist;
            }
            for (int i = 0; i < tracks; ++i) {
                sound.playlist.push_back(
                    std::make_shared<engine::AudioClip>("track" + std::to_string(i), 60.f));
            }
        }
        object.setActive(true);
        return sound;
    }

    testing_support::ScopedWorld world;
};

TEST_F(Sounds, EveryLiveSourceFollowsTheSettingAndItsStoredValue) {
    SoundSource& effect = makeSource<SoundSource>("Effect");
    BgMusicSource& music = makeSource<BgMusicSource>("Music", 3);
    EXPECT_FALSE(effect.audioSource->mute());
    EXPECT_EQ(music.audioSource->playCount(), 1u); // one piece picked at creation
    EXPECT_TRUE(music.audioSource->isPlaying());

    soundOn().setValue(false);
    EXPECT_TRUE(effect.audioSource->mute());
    EXPECT_TRUE(music.audioSource->mute());
    EXPECT_EQ(music.audioSource->playCount(), 1u); // muted music is not restarted
    EXPECT_EQ(stored(), 0);

    soundOn().setValue(true);
    EXPECT_FALSE(effect.audioSource->mute());
    EXPECT_FALSE(music.audioSource->mute());
    // Going from off to on picks and starts a piece again, so the second play is expected.
    EXPECT_EQ(music.audioSource->playCount(), 2u);
    EXPECT_EQ(stored(), 1);

    // A source made while sound is off starts muted; a destroyed one is let go.
    soundOn().setValue(false);
    SoundSource& late = makeSource<SoundSource>("Late");
    EXPECT_TRUE(late.audioSource->mute());
    // Counted after the late source has subscribed, so the only difference left to see is the
    // destroyed one. The frame run below lets the destruction take place.
    const std::size_t followers = soundOn().onChange.size();
    engine::destroy(effect.sceneObject());
    world.run(1);
    EXPECT_EQ(soundOn().onChange.size(), followers - 1);
    soundOn().setValue(true); // nothing reaches the destroyed source
}

// Muting must not hang on the write: subscribers are told although the file cannot be changed.
// Three changes fail here, yet only one error is logged.
TEST_F(Sounds, AStoreThatCannotBeWrittenStillMutesEverySourceAndLogsOnce) {
    SoundSource& effect = makeSource<SoundSource>("Effect");
    BgMusicSource& music = makeSource<BgMusicSource>("Music", 2);
    // Gone at the end of the test even when a check stops it early.
    struct HookReset {
        ~HookReset() { engine::files::setWriteHook({}); }
    } hookReset;
    engine::files::setWriteHook([](engine::files::WriteStage) { throw engine::FileError("disk full"); });
    engine::log::Capture capture;

    soundOn().setValue(false);
    EXPECT_TRUE(effect.audioSource->mute());
    EXPECT_TRUE(music.audioSource->mute());
    soundOn().setValue(true);
    soundOn().setValue(false);
    EXPECT_TRUE(effect.audioSource->mute());
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_NE(capture.errors()[0].find("cannot save the sound setting"), std::string::npos)
        << capture.errors()[0];
    // The file may still hold the 1 written in SetUp, so the check only rules out 0.
    EXPECT_NE(stored(), std::optional<int>(0)); // never reached the disk

    // Once the disk takes writes again, the next change lands.
    engine::files::setWriteHook({});
    // The setting is already off; setting it again still writes, which is how the lost value gets
    // to the disk.
    soundOn().setValue(false);
    EXPECT_EQ(stored(), 0);
}

TEST_F(Sounds, MusicPicksEveryTrackAtRandomAndAnEmptyPlaylistNeverPlays) {
    BgMusicSource& music = makeSource<BgMusicSource>("Music", 3);
    std::set<std::string> picked;
    // Each turn off and on makes one new pick. With even odds, a given track is missed 60 times
    // running less than once in a billion.
    for (int i = 0; i < 60; ++i) {
        soundOn().setValue(false);
        soundOn().setValue(true);
        picked.insert(music.audioSource->clip()->name());
    }
    EXPECT_EQ(picked, (std::set<std::string>{"track0", "track1", "track2"}));

    // Made while the first source has a piece under way, an empty playlist must neither pick nor
    // take that piece over: the clip stays null although the source is not muted.
    BgMusicSource& silent = makeSource<BgMusicSource>("Silent", 0);
    soundOn().setValue(false);
    soundOn().setValue(true);
    EXPECT_EQ(silent.audioSource->playCount(), 0u);
    EXPECT_EQ(silent.audioSource->clip(), nullptr);
    EXPECT_FALSE(silent.audioSource->mute());
}

// The music is the app's: the setting set again unchanged (as every level start does) changes
// nothing, and the next scene's music source goes on with the same piece where it was.
TEST_F(Sounds, TheMusicGoesOnAcrossScenesAndChangesOnlyWithTheSetting) {
    // Both scenes' sources get the same clip objects, as the piece is compared by pointer; tracks
    // generated by makeSource would be new clips for each source.
    std::vector<engine::AudioClipPtr> playlist;
    for (const char* name : {"farm", "meadow", "brook"}) {
        playlist.push_back(std::make_shared<engine::AudioClip>(name, 60.f));
    }
    BgMusicSource* music = &makeSource<BgMusicSource>("Music", 0, &playlist);
    music->audioSource->setLoop(true);
    const engine::AudioClipPtr piece = music->audioSource->clip();
    ASSERT_TRUE(piece);
    // Two seconds in, going on and starting over can be told apart by the playing time.
    world.runFor(2.f);
    // The value is set to what it already is, so subscribers may hear of it, but the piece and its
    // play count must not change.
    for (int reload = 0; reload < 10; ++reload) {
        soundOn().setValue(true);
    }
    EXPECT_EQ(music->audioSource->clip(), piece);
    EXPECT_EQ(music->audioSource->playCount(), 1u);

    // The scene goes and the next one's source takes over within the frame.
    const float at = music->audioSource->time();
    EXPECT_NEAR(at, 2.f, 0.1f);
    engine::destroy(music->sceneObject());
    world.run(1);
    music = &makeSource<BgMusicSource>("NextScenesMusic", 0, &playlist);
    EXPECT_EQ(music->audioSource->clip(), piece);
    EXPECT_TRUE(music->audioSource->isPlaying());
    EXPECT_NEAR(music->audioSource->time(), at, 0.1f);
    // The new source counts from zero, so its single play is the one that resumed the piece.
    EXPECT_EQ(music->audioSource->playCount(), 1u);

    // Turning sound off and on again is the one change that picks a piece anew.
    soundOn().setValue(false);
    soundOn().setValue(true);
    EXPECT_EQ(music->audioSource->playCount(), 2u);
    EXPECT_NEAR(music->audioSource->time(), 0.f, 0.05f);
}

TEST_F(Sounds, ToggleButtonFlipsTheSettingAndShowsOneImage) {
    SoundSource& effect = makeSource<SoundSource>("Effect");
    engine::SceneObject& button = engine::createObject("SoundButton");
    // Kept inactive until both images are assigned, so that the button can show the right one when
    // it is switched on.
    button.setActive(false);
    engine::SceneObject& on = engine::createObject("On", &button);
    engine::SceneObject& off = engine::createObject("Off", &button);
    auto& toggle = button.addComponent<Ui::SoundToggleButton>();
    toggle.soundOnImage = on.ref();
    toggle.soundOffImage = off.ref();
    button.setActive(true);
    // activeSelf is the object's own flag, so it tells what the button chose for each image.
    EXPECT_TRUE(on.activeSelf());
    EXPECT_FALSE(off.activeSelf());

    // The button acts through the setting, so the effect source is muted and the value stored
    // without the button knowing of either.
    toggle.toggle();
    EXPECT_FALSE(soundOn().value());
    EXPECT_TRUE(effect.audioSource->mute());
    EXPECT_FALSE(on.activeSelf());
    EXPECT_TRUE(off.activeSelf());
    EXPECT_EQ(stored(), 0);

    toggle.toggle();
    EXPECT_TRUE(soundOn().value());
    EXPECT_TRUE(on.activeSelf());
    EXPECT_EQ(stored(), 1);
}

} // namespace
