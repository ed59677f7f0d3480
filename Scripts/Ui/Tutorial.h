#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"

#include <glm/vec2.hpp>

namespace Ui {

// The swipe hint: a finger image that slides left from where the scene put it until it reaches
// a quarter of the screen width, then stays. Nothing in the game starts, stops or hides it.
class Tutorial : public engine::Component {
public:
    engine::Ref<engine::Image> fingerImage;
    // The hint text; the scene sets it and nothing changes it.
    engine::Ref<engine::Text> label;
    // Replaced by the screen width when the scene starts, so a scene value has no effect.
    float fingerSpeed = 100.f;

protected:
    void start() override;

private:
    static constexpr float STEP_SECONDS = 0.05f;
    static constexpr float STOP_AT_SCREEN_FRACTION = 0.25f;

    engine::Routine moveLeft();
    // The finger's position in screen pixels (the world position of an element of a screen canvas).
    glm::vec2 fingerPosition() const;
    void setFingerPosition(glm::vec2 position);

    float screenWidth = 0.f;
};

} // namespace Ui
