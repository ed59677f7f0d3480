/*
 * Holds the template to show and, when there is a template and a rectangle, queues one draw
 * command for it. The command carries a raw pointer to this widget, so the widget must live until
 * the list has been used.
 */
#include "engine/ui/PreviewWidget.h"

#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void PreviewWidget::setObject(std::shared_ptr<ObjectTemplate> objectTemplate) {
    template_ = std::move(objectTemplate);
    ++version_;
}

void PreviewWidget::renderNow() {
    // Unlike the version, this flag stays up until clearRenderRequest, so several calls before a
    // draw merge into one request.
    renderRequested_ = true;
    ++version_;
}

Image* PreviewWidget::image() const {
    return getComponent<Image>();
}

void PreviewWidget::drawUi(UiDrawList& list, float) const {
    const RectTransform* rt = getComponent<RectTransform>();
    if (!rt || !template_) {
        return;
    }
    UiDrawCommand c;
    c.type = UiDrawCommand::Type::Preview;
    c.rect = rt->screenRect();
    c.preview = this;
    list.add(c);
}

} // namespace engine
