#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

#include <glm/vec2.hpp>

namespace Ui {

// The swipe hint: a finger image that slides left from where the scene put it until it reaches
// a quarter of the field's width, then stays. Nothing in the game starts, stops or hides it.
// With a launcher given, the hint stands over the launcher as the level camera shows it and the
// field is the one the camera shows (both followed through resizes); without one, the field is
// the whole screen.
class Tutorial : public engine::Component {
public:
    engine::Ref<engine::Image> fingerImage;
    // The hint text; the scene sets it and nothing changes it.
    engine::Ref<engine::Text> label;
    // Replaced by the screen width when the scene starts, so a scene value has no effect.
    float fingerSpeed = 100.f;
    // The launcher the hint points at, and the field's half width in world units around it. May be
    // left empty (see above).
    engine::Ref<engine::SceneObject> launcher;
    float fieldHalfWidth = 0.f;
    // Kept free on each side of the hint text inside the field, in canvas units.
    float labelMargin = 30.f;

protected:
    void start() override;
    void update() override;
    void requiredWires(engine::Wiring& wiring) const override {
        wiring.need("fingerImage", fingerImage);
        wiring.need("label", label);
    }

private:
    static constexpr float STEP_SECONDS = 0.05f;
    static constexpr float STOP_AT_SCREEN_FRACTION = 0.25f;

    engine::Routine moveLeft();
    // The finger's position in screen pixels (the world position of an element of a screen canvas).
    glm::vec2 fingerPosition() const;
    void setFingerPosition(glm::vec2 position);
    // The field's left edge and width in screen pixels.
    glm::vec2 fieldSpan() const;
    void followLauncher();

    float screenWidth = 0.f;
};

} // namespace Ui
