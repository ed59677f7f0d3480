#include "engine/ui/PreviewWidget.h"

#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

void PreviewWidget::setObject(std::shared_ptr<ObjectTemplate> objectTemplate) {
    template_ = std::move(objectTemplate);
    ++version_;
}

void PreviewWidget::renderNow() {
    renderRequested_ = true;
    ++version_;
}

Image* PreviewWidget::image() const {
    return getComponent<Image>();
}

} // namespace engine
