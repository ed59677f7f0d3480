#pragma once

#include "Scripts/Effects/Sounds/SoundSource.h"

#include "engine/audio/AudioClip.h"

#include <vector>

namespace Effects::Sounds {

// The background music: follows the sound setting. The piece that plays is the app's, not the
// scene's: a new scene's music source goes on with the piece (and the place in it) that the last
// one played, so that moving between the farm and a level does not change the music. A new piece,
// picked at random from the playlist, starts only when sound is turned on, or when nothing that
// the playlist holds is playing yet.
class BgMusicSource : public SoundSource {
public:
    std::vector<engine::AudioClipPtr> playlist;

    // Forgets the piece the app plays, as a new start of the app would (tests).
    static void forgetPlayingPiece();

protected:
    void onCreated() override;
    void toggleSound(Aspects::Aspect<bool>& aspect, bool oldValue, bool newValue) override;
    // A track picked at random, from its beginning; nothing with an empty playlist or while muted.
    void play();

private:
    // Goes on with the app's piece where it is now. False when there is none to go on with (none
    // yet, not in this playlist, or over).
    bool resume();

    bool creating_ = false;
};

} // namespace Effects::Sounds
