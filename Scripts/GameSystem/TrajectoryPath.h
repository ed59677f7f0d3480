#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Color.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"

#include <glm/vec3.hpp>

namespace GameItems {
class LauncherController;
}

namespace GameSystem {

// Bends the aiming line to what a release would do: the waiting animal, swept through the
// physics world as the sphere it is, runs along the launcher's forward direction until the first
// fence, obstacle, pond, portal or animal it would touch, or until its drag stops it. The line
// ends there, a ring of the animal's size marks where it touches, and a short second line shows
// the bounce off a solid thing, or the way out of a portal's partner. Shown with the aiming line,
// nothing of it changes the kick.
class TrajectoryPath : public engine::Component {
public:
    // The fields below come with the scene's setup.
    engine::Ref<GameItems::LauncherController> launcher;
    // The aiming line; its points are in its own object's space (it turns with the launcher).
    engine::Ref<engine::LineRenderer> line;
    // The bounce, in world space.
    engine::Ref<engine::LineRenderer> bounceLine;
    // The ghost of the animal where it first touches (or comes to rest), scaled to its radius.
    engine::Ref<engine::MeshRenderer> marker;
    // The line starts this far ahead of the launcher, clear of the waiting animal.
    float startOffset = 0.6f;
    // The bounce segment is at most this long, however far the rebound would carry.
    float maxBounceLength = 3.f;
    // Ring colours: touching something, meeting an animal of its own kind (a merge), coming to rest.
    engine::Color hitColor{1.f, 1.f, 1.f, 0.6f};
    engine::Color mergeColor{0.45f, 1.f, 0.35f, 0.75f};
    engine::Color restColor{1.f, 1.f, 1.f, 0.35f};

    // What the last update found, for tests and for the look.
    // Enter: a pond or a portal without a partner; Through: a portal, the second line then shows
    // the way out of its partner, and bounceEnd() is where that way ends.
    enum class Outcome { None, Rest, Bounce, Merge, Enter, Through };
    Outcome outcome() const { return outcome_; }
    glm::vec3 touchPoint() const { return touchPoint_; }
    glm::vec3 bounceEnd() const { return bounceEnd_; }
    // Where the way out of a portal's partner starts (Through only).
    glm::vec3 exitPoint() const { return exitPoint_; }

    // The direction after a bounce off a surface of `normal`, kept in the playing plane.
    static glm::vec3 reflectFlat(glm::vec3 direction, glm::vec3 normal);

protected:
    void update() override;
    void requiredWires(engine::Wiring& wiring) const override {
        wiring.need("launcher", launcher);
        wiring.need("line", line);
        wiring.need("bounceLine", bounceLine);
        wiring.need("marker", marker);
    }

private:
    void hideExtras();
    // The way out of a portal's partner, as the portal turns the motion; false for a pond, or a
    // portal without a live partner.
    bool followPortal(const engine::SceneObject& entry, glm::vec3 direction, float reachLeft,
                      const engine::SceneObject* waiting);

    Outcome outcome_ = Outcome::None;
    glm::vec3 touchPoint_{0.f};
    glm::vec3 bounceEnd_{0.f};
    glm::vec3 exitPoint_{0.f};
    // Of the last animal that waited, for the second between a kick and the next one.
    float radius_ = 0.35f;
    float drag_ = 1.35f;
    float bounciness_ = 0.45f;
    int kind_ = -1;
};

} // namespace GameSystem
