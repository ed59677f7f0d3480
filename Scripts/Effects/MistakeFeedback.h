#pragma once

#include "Scripts/GameSystem/MergeObjectLevel.h"
#include "Scripts/GameSystem/ObstacleObjects.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

#include <glm/vec3.hpp>

namespace Effects {

class FloatingText;

// Mistakes are shown where they happen and heard: "Foul!" rises over the field where an animal
// hit a foul obstacle, with a whistle, and an egg lost to an obstacle floats "-1" off the egg
// counter. (The shell pieces and the splash are the obstacles' own kill effects.)
class MistakeFeedback : public engine::Component {
public:
    // The fields below come with the scene's setup.
    engine::Ref<FloatingText> foulText;
    engine::Ref<FloatingText> eggLossText;
    // Where "-1" starts: the egg counter.
    engine::Ref<engine::RectTransform> eggCounter;
    engine::Ref<engine::AudioSource> audioSource;
    engine::AudioClipPtr foulClip;
    // How far above the foul's spot the word starts, as a share of the screen's height.
    float foulLift = 0.04f;

    static constexpr const char* FOUL_TEXT = "Foul!";
    static constexpr const char* EGG_LOSS_TEXT = "\u22121";

protected:
    void awake() override;
    void requiredWires(engine::Wiring& wiring) const override {
        wiring.need("foulText", foulText);
        wiring.need("eggLossText", eggLossText);
    }

private:
    void processFoul();
    void processKilled(GameSystem::ObstacleObjects obstacle, GameSystem::MergeObjectLevel kind, glm::vec3 at);
};

} // namespace Effects
