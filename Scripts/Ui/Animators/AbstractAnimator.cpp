#include "Scripts/Ui/Animators/AbstractAnimator.h"

#include "Scripts/Effects/Sounds/SoundSource.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"

namespace Ui::Animators {

void AbstractAnimator::playAudio() {
    if (randomSounds.empty()) {
        return;
    }
    const engine::AudioClipPtr& clip = randomSounds[static_cast<std::size_t>(
        engine::Random::range(0, static_cast<int>(randomSounds.size())))];
    // Looked up now rather than at creation: the sound source takes its audio source when it wakes,
    // which may come after this component.
    engine::AudioSource* source = nullptr;
    if (auto* sound = getComponent<Effects::Sounds::SoundSource>()) {
        source = sound->audioSource.get();
    }
    if (!source) {
        source = getComponent<engine::AudioSource>();
    }
    if (!source) {
        engine::log::error("Animator " + sceneObject().name() + " has no audio source to play its sound.");
        return;
    }
    source->playOneShot(clip);
}

} // namespace Ui::Animators
