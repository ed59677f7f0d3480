#pragma once

#include "Scripts/GameSystem/CameraPreset.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Bounds.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

#include <vector>

namespace GameSystem {

// Fits the level camera to the screen when the scene starts, and again whenever the screen's size
// or the heads-up bar's height changes: a hand-made preset for the screen's aspect ratio when one
// is close enough, otherwise a size that frames the playfield.
class CameraFitter : public engine::Component {
public:
    // None: the scene's main camera.
    engine::Ref<engine::Camera> targetCamera;
    // Framed when no preset matches.
    engine::Ref<engine::SceneObject> targetObject;
    // Added to the framed object's centre height for the computed camera position.
    float YOffset = 3.f;
    // Searched in order; the first close enough wins.
    std::vector<CameraPreset> presets;
    // World units kept free around the framed object when no preset matches.
    float margin = 0.08f;
    // The heads-up bar across the top of the screen, `hudTopHeight` units of `hudCanvas` high: a
    // computed framing keeps the object below it. None: the whole screen is free.
    engine::Ref<engine::Canvas> hudCanvas;
    float hudTopHeight = 0.f;

    // Applies the preset for the current screen to the camera's size and world position.
    void FitCamera();
    // The camera's aspect ratio to two decimals, an exact half going to the even hundredth.
    float getRoundedAspectRatio() const;

protected:
    void start() override;
    void update() override;
    void requiredWires(engine::Wiring& wiring) const override { wiring.need("targetObject", targetObject); }

private:
    // Presets closer than this to the rounded aspect ratio match it.
    static constexpr float PRESET_TOLERANCE = 0.04f;
    // The HUD never takes more than this share of the screen's height from the field.
    static constexpr float MAX_HUD_SHARE = 0.5f;

    // The share of the screen's height, from the top, that the heads-up bar covers.
    float hudShare() const;
    CameraPreset getPresetForCurrentScreen() const;
    engine::Bounds CalculateBounds(const engine::SceneObject& target) const;

    // What the last fitting was made for.
    bool fitted_ = false;
    glm::vec2 fittedScreen_{0.f};
    float fittedHudHeight_ = 0.f;
};

} // namespace GameSystem
