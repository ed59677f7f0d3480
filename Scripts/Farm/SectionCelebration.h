#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace Farm {

class FarmSection;
class FarmSectionItem;

// A finished section's moment: a burst over the section, a jingle and a short message on the
// screen ("Hen house complete!"). Only the item that finishes a section sets it off, and only once:
// a section finished long ago that is announced again (any later item re-checks every section)
// stays quiet.
class SectionCelebration : public engine::Component {
public:
    // The fields below come with the scene's setup. The burst's object is moved over the section.
    engine::Ref<engine::ParticleSystem> burst;
    engine::Ref<engine::AudioSource> source;
    engine::AudioClipPtr jingle;
    // Shown for messageSeconds (real time, so that a window opened meanwhile does not hold it).
    engine::Ref<engine::Text> message;
    float messageSeconds = 2.5f;
    // How far above the section's ground the burst goes off.
    float burstHeight = 2.f;
    // The finished farm's moment: its message stays longer, and once the camera has drawn back
    // over the whole farm a wide burst goes off over its middle, with the jingle again.
    std::string farmFinishedText = "Your farm is finished!";
    float farmFinishedSeconds = 5.f;
    float wholeFarmDelay = 3.8f; // game seconds: the move to the whole farm's view and its blend
    glm::vec3 farmMiddle{0.f, 4.f, 14.f};
    float wholeFarmRadius = 14.f;

    static std::string messageFor(const FarmSection& section);
    bool hasCelebrated(const std::string& sectionName) const;

protected:
    void awake() override;
    void requiredWires(engine::Wiring& wiring) const override {
        wiring.need("burst", burst);
        wiring.need("source", source);
        wiring.need("message", message);
    }

private:
    void processSectionComplete(FarmSection& section);
    void showMessage(const std::string& text, float seconds);
    void celebrateWholeFarm();
    // Heard before the sections re-check themselves, so the item is known when one completes.
    void processItemActivated(FarmSectionItem& item);

    engine::Ref<FarmSectionItem> lastActivated_;

    std::vector<std::string> celebrated_;
    int shown_ = 0;              // the latest message's number, so an older timer does not hide a newer one
    float sectionRadius_ = -1.f; // the burst's own spread over one section, as set up
};

} // namespace Farm
