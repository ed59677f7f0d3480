#pragma once

#include "Scripts/GameSystem/Counter.h"
#include "Scripts/GameSystem/MergeObjectLevel.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PreviewWidget.h"
#include "engine/ui/RectTransform.h"

#include <glm/vec2.hpp>

#include <array>

namespace Effects {
class FloatingText;
class ScalePunch;
} // namespace Effects

namespace Ui::Widgets {

// One goal on the heads-up display: a preview of the goal's animal and "reached/target".
//
// It also makes the goal felt: a merge that counts for it sends a star flying from the merge to
// the counter, which bumps and ticks when the star lands; a goal met shows a check mark; a count
// that falls (two of the goal's animals merged on) floats what it lost off the counter. Tapping
// the counter opens the merge chain with the goal's kind marked.
class GoalCounter : public engine::Component {
public:
    engine::Ref<engine::PreviewWidget> goalPreview;
    engine::Ref<engine::Text> label;
    GameSystem::MergeObjectLevel targetMergeLevel = GameSystem::MergeObjectLevel::egg;

    // The fields below come with the template; each may be left empty.
    // Shown while the goal is met.
    engine::Ref<engine::Image> checkMark;
    // The stars that fly in, reused in turn; hidden while they rest.
    static constexpr std::size_t FLYERS = 3;
    std::array<engine::Ref<engine::RectTransform>, FLYERS> flyers;
    // The counter's bump and the check mark's pop.
    engine::Ref<Effects::ScalePunch> bump;
    engine::Ref<Effects::ScalePunch> checkPop;
    // A tick when a star lands, a chime when the goal is met.
    engine::Ref<engine::AudioSource> audioSource;
    engine::AudioClipPtr tickClip;
    engine::AudioClipPtr doneClip;
    float flightSeconds = 0.5f;
    // Floats what a goal lost ("-2") off the counter when two of its animals merge on.
    engine::Ref<Effects::FloatingText> lossText;

    // Called by the goal processor on each counter it makes, one per goal. The count starts
    // where the goal's does: goal animals that stand on the field from the start count already.
    void initialize(GameSystem::MergeObjectLevel level, int expectedCount, int actualCount = 0);
    // The counter's tap: the merge chain, with this goal's kind marked.
    void openChain();

    bool isMet() const { return targetCount > 0 && currentCount >= targetCount; }
    int flightsInAir() const;

protected:
    void awake() override;
    void update() override;
    void requiredWires(engine::Wiring& wiring) const override {
        wiring.need("goalPreview", goalPreview);
        wiring.need("label", label);
    }

private:
    struct Flight {
        glm::vec2 from{0.f};
        float elapsed = 0.f;
        bool active = false;
    };

    void counterUpdate(GameSystem::MergeObjectLevel level, GameSystem::Counter counter);
    void updateLabel();
    // Sends a star from the latest merge's place on screen; false when it cannot (no camera, no
    // free star, reduced motion), and the counter then answers at once.
    bool launchFlight();
    void land();
    void showCheck(bool withPop);

    int targetCount = 0;
    int currentCount = 0;
    std::array<Flight, FLYERS> flights_{};
    engine::Ref<engine::RectTransform> ownRect_;
    bool checkShown_ = false;
};

} // namespace Ui::Widgets
