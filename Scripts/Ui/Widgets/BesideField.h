#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

#include <glm/vec3.hpp>

namespace Ui::Widgets {

// Keeps a heads-up element beside the playfield in a wide window, where the field is a strip in
// the middle of the screen: the element's rectangle is moved across (its height stays) so that
// its edge towards the field stands `gap` pixels from the field's edge as the camera shows it.
// Off (`active` false), it leaves the element where its anchors put it.
class BesideField : public engine::Component {
public:
    // The fields below come with the scene's setup.
    engine::Ref<engine::RectTransform> target;
    // A point on the field's edge (world space) and which side of the field the element is on.
    glm::vec3 fieldEdge{0.f};
    bool leftOfField = true;
    // In screen pixels per canvas unit of the screen's height at 1920: scaled with the screen.
    float gap = 30.f;
    bool active = false;

protected:
    void update() override;
    void requiredWires(engine::Wiring& wiring) const override { wiring.need("target", target); }
};

} // namespace Ui::Widgets
