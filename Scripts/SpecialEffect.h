#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/ParticleSystem.h"

#include <glm/vec3.hpp>

#include <functional>
#include <optional>
#include <vector>

// A one-shot effect: a random sound at a slightly varied pitch and a particle system, with a
// completion call once the longer of the two is over (in game time, so it waits out a pause).
// Its scene object carries an audio source and a sound source, and may carry particles.
class SpecialEffect : public engine::Component {
public:
    // Comes with the template; used when the caller passes no list.
    std::vector<engine::AudioClipPtr> sfxClips;
    // Largest pitch change either way (editing range 0 to 0.2).
    float pitchDeviation = 0.1f;

    // customSounds: null for "none" (sfxClips are used); an empty list plays no new clip.
    // limitTimeTo > 0 caps the duration. particlesSpeed is accepted for the callers' sake; the
    // particles play at the speed their system is set up with.
    void playEffect(const std::vector<engine::AudioClipPtr>* customSounds, std::function<void()> onComplete,
                    float limitTimeTo, float audioVolume, float particlesSpeed);

    // Makes `prefab` under `parent`, plays its effect (as playEffect) and destroys the made object
    // when the effect is over. With a world position, the template's placement counts in world
    // space and the object is moved there before it plays. An object without a SpecialEffect
    // is left as made.
    static engine::SceneObject& spawn(const engine::ObjectTemplate& prefab, engine::SceneObject& parent,
                                      std::optional<glm::vec3> position,
                                      const std::vector<engine::AudioClipPtr>* customSounds,
                                      float limitTimeTo, float audioVolume, float particlesSpeed);

    // The larger of the two lengths, capped by hardLimit when that is greater than 0.
    static float prepareTimeLimit(float audioTime, float particlesDuration, float hardLimit);

    // Waits `delay` seconds of game time, then calls the action if there is one.
    engine::Routine executeAfterDelay(float delay, std::function<void()> methodToExecute);

    const engine::AudioClipPtr& lastClip() const { return currentAudio; }

protected:
    void awake() override;

private:
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::ParticleSystem> particles;
    engine::AudioClipPtr currentAudio;
    float originalPitch = 1.f;
};
