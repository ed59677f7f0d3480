#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Bounds.h"

#include <glm/glm.hpp>

#include <vector>

namespace Farm {

class FarmSection;

// Keeps a section's camera on what the player has built there: the section's built items and the
// spot at its centre where the next ones come, all inside the part of the screen that the farm's
// counters and buttons leave free, as close as the window's shape allows. While the section has
// hardly anything yet, the previous section's items stay in the picture too, so a new section
// never opens on bare grass. The camera keeps its own angle and glides to a new framing.
class SectionFraming : public engine::Component {
public:
    // The fields below come with the scene's setup.
    engine::Ref<FarmSection> section;
    // May be empty (the first section).
    engine::Ref<FarmSection> previous;
    // Shown with the section whenever they are active (the entrance's name sign).
    std::vector<engine::Ref<engine::SceneObject>> alsoFramed;
    // Shown with the section while it has fewer than startItems built (the farm's name sign, so
    // that a new section opens on the way from the farm's name to it).
    std::vector<engine::Ref<engine::SceneObject>> framedAtStart;
    int startItems = 3;
    // Whole sections whose built items are always shown too (the whole farm's view).
    std::vector<engine::Ref<FarmSection>> alsoSections;
    // Around the section's centre: always framed, where its next items will stand.
    float coreRadius = 2.2f;
    // Below this many built items in the section, the previous section's are framed too.
    int fewItems = 2;
    // The free part of the screen, in viewport units: the counters above, the buttons below.
    float freeBottom = 0.3f;
    float freeTop = 0.9f;
    float freeSide = 0.05f;
    // How quickly the camera reaches a new framing (a share of the way per second, roughly).
    float followRate = 3.f;

    // Moves the camera straight to the framing of what is built now, for the window's shape now.
    void frameNow();
    // Where the camera would stand to frame `box`, for a screen of `aspect`.
    glm::vec3 framingPosition(const engine::Bounds& box, float aspect) const;
    // What is framed now: the core and the built items that count.
    engine::Bounds framedBox() const;

protected:
    void start() override;
    void update() override;
    void requiredWires(engine::Wiring& wiring) const override { wiring.need("section", section); }

private:
    enum class Role { OfSection, Always, AtStart, Previous };
    struct Watched {
        engine::Ref<engine::SceneObject> item;
        engine::Bounds rest; // the item's world box as placed, before any motion
        Role role = Role::Previous;
    };
    void collect();
    std::size_t builtSignature() const;
    float aspect() const;
    float verticalFov() const;

    std::vector<Watched> watched_;
    bool collected_ = false;
    std::size_t signature_ = 0;
    bool framed_ = false;
    float aspect_ = 0.f;
    glm::vec3 goal_{0.f};
};

} // namespace Farm
