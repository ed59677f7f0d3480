#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine {

// How a canvas turns the screen's size into its scale.
enum class CanvasScaleMode {
    // The smaller of the safe area's width / reference width and height / reference height: the
    // whole reference rectangle always fits inside the safe area, on a tall phone, a square
    // window or a wide desktop alike, and the canvas grows beyond it along the longer side. A
    // layout made for the reference size is therefore never cut off.
    Expand,
    // The logarithmic blend of the screen's width and height ratios, weighted by
    // matchWidthOrHeight (0 = width, 1 = height): exact on the reference shape, cuts off on others.
    MatchWidthOrHeight,
};

// The root of a screen-space UI. Its object carries a RectTransform that covers the screen.
//
// The canvas is laid out at referenceResolution (1080 x 1920, the portrait design size) and
// scaled to the screen as scaleMode says; a 9:16 window is exact either way (540 x 960 gives 0.5).
// The scale follows the screen's size (and the safe area) at every use, so a resized window
// re-lays the whole UI at once. Higher sortOrder draws on top and is hit first.
class Canvas : public Component {
public:
    glm::vec2 referenceResolution{1080.f, 1920.f};
    CanvasScaleMode scaleMode = CanvasScaleMode::Expand;
    float matchWidthOrHeight = 0.5f; // MatchWidthOrHeight only
    int sortOrder = 0;
    // Whether the keyboard's and the gamepad's focus goes to this root canvas's buttons: not to
    // a heads-up display over a field of play, where the arrows and Space play the game.
    bool takesFocus = true;

    // Screen pixels per canvas unit for the current screen size.
    float scaleFactor() const;
    static float scaleFactorFor(glm::vec2 screen, glm::vec2 reference, float match);
    // Expand's scale: the largest at which `reference` fits inside `area` (1 without a size).
    static float expandScaleFor(glm::vec2 area, glm::vec2 reference);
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
