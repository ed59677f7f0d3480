/*
 * Plays one clip as a one-shot, its pitch raised by a musical interval for each kind.
 */
#include "Scripts/Effects/KindChime.h"

#include <algorithm>
#include <cmath>

namespace Effects {

void KindChime::awake() {
    source_ = engine::Ref<engine::AudioSource>(getComponent<engine::AudioSource>());
}

// Twelve semitones double the pitch: 0.8 at 2 a kind gives 1.6 for kind 6. A negative kind counts
// as 0.
float KindChime::pitchFor(float basePitch, float semitonesPerKind, int kind) {
    return basePitch * std::pow(2.f, semitonesPerKind * static_cast<float>(std::max(kind, 0)) / 12.f);
}

void KindChime::play(int kind) {
    engine::AudioSource* source = source_.get();
    if (!source || !clip || !source->enabled()) {
        return;
    }
    lastPitch_ = pitchFor(basePitch, semitonesPerKind, kind);
    source->setPitch(lastPitch_);
    source->playOneShot(clip, volume);
}

} // namespace Effects
