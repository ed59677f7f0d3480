#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine {

// The root of a screen-space UI. Its object carries a RectTransform that covers the screen.
//
// Scaling follows "scale with screen size": the canvas is laid out at referenceResolution
// (1080 x 1920, the portrait design size) and scaled by the logarithmic blend of the width and
// height ratios, weighted by matchWidthOrHeight (0 = width, 1 = height). The default 0.5 keeps a
// 9:16 window exact (540 x 960 gives 0.5) and shares the error evenly on taller phones and on
// wide desktop windows. Higher sortOrder draws on top and is hit first.
class Canvas : public Component {
public:
    glm::vec2 referenceResolution{1080.f, 1920.f};
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;

    // Screen pixels per canvas unit for the current screen size.
    float scaleFactor() const;
    static float scaleFactorFor(glm::vec2 screen, glm::vec2 reference, float match);
    // The screen size in pixels (the platform's).
    static glm::vec2 screenSize();
    // The canvas's size in its own units (screen / scale).
    glm::vec2 size() const;
    // A root canvas is not inside another canvas; only root canvases take part in hit tests.
    bool isRootCanvas() const;
    Canvas* rootCanvas();

    // Enabled root canvases in hit and draw order (sortOrder, then the order they were enabled).
    static const std::vector<Canvas*>& rootCanvases();

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    std::uint64_t enableOrder_ = 0;
};

} // namespace engine
