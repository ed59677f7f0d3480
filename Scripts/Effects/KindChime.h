#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Effects {

// The merge's pop, higher for every kind up the chain, so that the ear hears the progress: a
// hatchling pops low, a cow high. Its scene object carries an audio source of its own (and a
// sound source that follows the sound setting), so the animal's call on the effect's main
// source keeps its own pitch.
class KindChime : public engine::Component {
public:
    engine::AudioClipPtr clip;
    float basePitch = 0.8f;
    // Two semitones a kind: egg to cow spans more than an octave.
    float semitonesPerKind = 2.f;
    float volume = 0.7f;

    static float pitchFor(float basePitch, float semitonesPerKind, int kind);
    void play(int kind);
    float lastPitch() const { return lastPitch_; }

protected:
    void awake() override;

private:
    engine::Ref<engine::AudioSource> source_;
    float lastPitch_ = 0.f;
};

} // namespace Effects
