#pragma once

#include "_Packages/Quillfen/DemoMode/Scripts/DemoTouchIcon.h"
#include "_Packages/Quillfen/DemoMode/Scripts/GestureDetector.h"

#include "engine/core/Component.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>

namespace Quillfen::DemoMode::Scripts {

// For demo recordings: draws an icon where the player touches (midway between two fingers),
// with a picture per gesture. It only reads the touches; the game sees them as before.
class DemoTouch : public engine::Component {
public:
    // The overlay works only while this is set.
    bool isActive = false;
    // Handed to the gesture detector when the component is created.
    float pinchThreshold = 20.f;
    // Sprite names of the icon per gesture.
    std::string singleTouch;
    std::string doubleTouch;
    std::string zoomInPinch;
    std::string zoomOutPinch;
    // Carries a DemoTouchIcon and an image; made once, under UICanvas, at the first touch.
    std::shared_ptr<engine::ObjectTemplate> touchIconPrefab;
    engine::Ref<engine::Canvas> UICanvas;

protected:
    void awake() override;
    void update() override;
    void requiredWires(engine::Wiring& wiring) const override { wiring.need("UICanvas", UICanvas); }

private:
    DemoTouchIcon* getTouchIcon();
    void showTouchIconAt(glm::vec2 position);
    void showCurrentTouchIcon();
    void hideCurrentTouchIcon();
    void showGesture(const std::string& sprite, glm::vec2 position);
    void switchOff(const std::string& reason);

    engine::Ref<DemoTouchIcon> touchIcon;
    GestureDetector gestureDetector;
};

} // namespace Quillfen::DemoMode::Scripts
