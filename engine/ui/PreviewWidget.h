#pragma once

#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Image;

// Shows a 3D object template inside its UI rectangle (a goal's animal, a wished farm item).
// This is the model; the renderer builds the object from the template in a private preview
// scene and draws it with its own camera. The widget's Image, when its object has one, is the
// background the object is drawn over (its colour is the overlay colour).
class PreviewWidget : public Component, public UiDrawable {
public:
    // Distance of the preview camera from the object's centre, in world units.
    float cameraDistance = 4.f;
    // Orientation of the shown object, Euler degrees.
    glm::vec3 objectRotation{0.f, 180.f, 0.f};

    const std::shared_ptr<ObjectTemplate>& objectTemplate() const { return template_; }
    void setObject(std::shared_ptr<ObjectTemplate> objectTemplate);

    // Asks the renderer to draw the object again at its next frame (after the template changed).
    void renderNow();
    bool renderRequested() const { return renderRequested_; }
    // The renderer calls this once it has drawn the request.
    void clearRenderRequest() { renderRequested_ = false; }
    // Grows at every setObject and renderNow, for renderers that cache their picture.
    std::uint64_t version() const { return version_; }

    Image* image() const;

    void drawUi(UiDrawList& list, float scale) const override;
    int drawLayer() const override { return 1; }

private:
    std::shared_ptr<ObjectTemplate> template_;
    bool renderRequested_ = false;
    std::uint64_t version_ = 0;
};

} // namespace engine
