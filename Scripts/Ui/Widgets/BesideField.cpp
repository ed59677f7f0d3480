/*
 * Slides an element sideways each frame until it stands beside the field's projected edge.
 */
#include "Scripts/Ui/Widgets/BesideField.h"

#include "engine/render/Camera.h"

namespace Ui::Widgets {

void BesideField::update() {
    engine::RectTransform* rect = target.get();
    const engine::Camera* camera = engine::Camera::main();
    if (!active || !rect || !camera) {
        return;
    }
    const float edge = camera->worldToScreenPoint(fieldEdge).x;
    const engine::UiRect box = rect->screenRect();
    // At a height of 960 pixels the scale is 0.5, so a gap of 30 becomes 15.
    const float scale = static_cast<float>(camera->pixelHeight()) / 1920.f;
    // The element's side towards the field, to the gap from the field's edge.
    const float want = leftOfField ? edge - gap * scale - box.width : edge + gap * scale;
    const float shift = want - box.x;
    // Moves under half a pixel (0.5 squared is 0.25) are skipped.
    if (shift * shift < 0.25f) {
        return;
    }
    const glm::vec2 pivot = rect->pivotScreenPosition();
    rect->setPivotScreenPosition({pivot.x + shift, pivot.y});
}

} // namespace Ui::Widgets
