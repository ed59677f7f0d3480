#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/CameraBrain.h"

#include <glm/glm.hpp>

namespace Farm {

class FarmAnimal;

// Lets the player look around the farm: a drag pans, a pinch or the mouse wheel zooms, and a tap
// on a built animal makes it answer. What the player does is an offset on the framing that the
// brain gives the rendering camera, so the farm's own camera moves (a new section, a finished
// farm) stay in charge; a while after the last touch the camera glides back to that framing.
// A press that begins on the farm screen's buttons or under a window is theirs, never a pan.
// On the rendering camera's object, after its brain, so it moves the camera the brain has placed.
class FarmCameraControl : public engine::Component {
public:
    // The fields below come with the scene's setup.
    engine::Ref<engine::CameraBrain> brain;
    // Where on the ground the middle of the view may be taken (x and z).
    glm::vec2 farmMin{-14.f, -13.f};
    glm::vec2 farmMax{14.f, 44.f};
    // How near and how far the camera may go, as shares of its framing's distance.
    float minZoom = 0.4f;
    float maxZoom = 1.3f;
    // Real seconds without a touch before the camera starts back, and how quickly it goes.
    float idleSeconds = 5.f;
    float returnRate = 1.5f;
    // A press that moves less than this share of the screen's height is a tap.
    float tapSlop = 0.015f;

    // The player's offset now: on the ground from the framing's middle, and the zoom (1 = framed).
    glm::vec3 pan() const { return pan_; }
    float zoom() const { return zoom_; }
    // The animal under a screen point, or none (what a tap there would wake).
    static FarmAnimal* animalAt(glm::vec2 screenPoint);

protected:
    void update() override;
    void requiredWires(engine::Wiring& wiring) const override { wiring.need("brain", brain); }

private:
    void readInput(glm::vec3 basePosition, glm::vec3 forward, float distance);
    void apply(glm::vec3 basePosition, glm::vec3 forward, float distance);
    void cancelPress();
    glm::vec3 groundAt(glm::vec2 screenPoint) const;

    glm::vec3 pan_{0.f};
    float zoom_ = 1.f;
    float idle_ = 0.f;
    bool wasBlending_ = false;
    // The press in hand: the mouse's or a finger's, from where, and whether it is a drag yet.
    bool pressed_ = false;
    bool byMouse_ = false;
    bool dragging_ = false;
    bool pinching_ = false;
    glm::vec2 pressStart_{0.f};
    glm::vec2 lastPoint_{0.f};
    float lastPinch_ = 0.f;
};

} // namespace Farm
