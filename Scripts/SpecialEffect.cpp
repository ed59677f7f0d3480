/*
 * Plays a random clip together with particles and calls back when the effect's time is up. awake
 * caches the two components and the base pitch, playEffect starts them and passes the computed
 * duration to a delay routine, and spawn builds on that by making an object whose completion call
 * destroys it. playEffect depends on awake having run, because the cached references are empty
 * until then.
 */
#include "Scripts/SpecialEffect.h"

#include "Scripts/GameSystem/ExecuteAfterDelay.h"
#include "Scripts/GameSystem/Settings.h"

#include "engine/core/Random.h"
#include "engine/core/World.h"

#include <algorithm>
#include <utility>

void SpecialEffect::awake() {
    audioSource = engine::Ref<engine::AudioSource>(getComponent<engine::AudioSource>());
    if (engine::AudioSource* source = audioSource.get()) {
        // The setting is read here once and not followed afterwards, so a later change does not
        // reach an effect that is already awake.
        if (!GameSystem::Settings::getInstance().soundOn.value()) {
            source->setMute(true);
        }
        // Each play varies the pitch from this base, so the random offsets do not add up over
        // repeated plays.
        originalPitch = source->pitch();
    }
    particles = engine::Ref<engine::ParticleSystem>(getComponent<engine::ParticleSystem>());
}

// With a 1.2 s clip, 2 s of particles and a limit of 1.5 the result is 1.5; with a limit of 0 it
// is 2.
float SpecialEffect::prepareTimeLimit(float audioTime, float particlesDuration, float hardLimit) {
    const float duration = std::max(audioTime, particlesDuration);
    return hardLimit > 0.f ? std::min(duration, hardLimit) : duration;
}

void SpecialEffect::playEffect(const std::vector<engine::AudioClipPtr>* customSounds,
                               std::function<void()> onComplete, float limitTimeTo, float audioVolume,
                               float /*particlesSpeed*/) {
    const std::vector<engine::AudioClipPtr>& sounds = customSounds ? *customSounds : sfxClips;
    if (!sounds.empty()) {
        currentAudio =
            sounds[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(sounds.size())))];
    }

    engine::AudioSource* source = audioSource.get();
    if (source) {
        source->setVolume(audioVolume);
        if (currentAudio && source->enabled()) {
            // With a base pitch of 1 and a deviation of 0.1 the clip plays at a pitch from 0.9 to
            // 1.1.
            source->setPitch(originalPitch + engine::Random::range(-pitchDeviation, pitchDeviation));
            source->playOneShot(currentAudio);
        }
    }

    engine::ParticleSystem* system = particles.get();
    if (system) {
        system->play(true);
    }

    // A missing clip or particle system counts as length 0, so with neither the completion call is
    // due after no delay.
    const float duration = prepareTimeLimit(currentAudio ? currentAudio->length() : 0.f,
                                            system ? system->duration : 0.f, limitTimeTo);
    startRoutine(executeAfterDelay(duration, std::move(onComplete)));
}

engine::SceneObject& SpecialEffect::spawn(const engine::ObjectTemplate& prefab, engine::SceneObject& parent,
                                          std::optional<glm::vec3> position,
                                          const std::vector<engine::AudioClipPtr>* customSounds,
                                          float limitTimeTo, float audioVolume, float particlesSpeed) {
    engine::SceneObject& object = engine::instantiate(prefab, &parent, position.has_value());
    if (position) {
        object.transform().setPosition(*position);
    }
    if (SpecialEffect* effect = object.getComponent<SpecialEffect>()) {
        // The callback runs later and keeps a Ref instead of a plain reference: if the object is
        // already gone by then, get() gives null and nothing is destroyed.
        engine::Ref<engine::SceneObject> made = object.ref();
        effect->playEffect(
            customSounds,
            [made] {
                if (engine::SceneObject* gone = made.get()) {
                    engine::destroy(*gone);
                }
            },
            limitTimeTo, audioVolume, particlesSpeed);
    }
    return object;
}

engine::Routine SpecialEffect::executeAfterDelay(float delay, std::function<void()> methodToExecute) {
    return GameSystem::executeAfterDelay(delay, std::move(methodToExecute), GameSystem::DelayClock::GameTime);
}
