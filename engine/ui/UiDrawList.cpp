/*
 * Walks the object trees of the root canvases and records what the active widgets draw as one flat
 * list of commands. An object's own components come before its children, so children lie on top.
 * Clips form a stack in which each rectangle is already cut to the one around it, and drawing
 * commands wholly outside the current clip are dropped.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

void visit(SceneObject& object, float scale, UiDrawList& list) {
    if (!object.activeInHierarchy()) {
        return;
    }
    const RectMask* mask = object.getComponent<RectMask>();
    const RectTransform* rt = object.getComponent<RectTransform>();
    const bool clips = mask && rt && mask->enabled();
    // Pushed before the object's own components draw, so a mask clips them as well as the
    // children.
    if (clips) {
        list.pushClip(rt->screenRect());
    }
    // Set during the layer 0 pass when a component asks for a higher layer; without one, the
    // components are walked only once.
    bool later = false;
    for (int layer = 0; layer < 3; ++layer) {
        if (layer > 0 && !later) {
            break;
        }
        for (std::size_t i = 0; i < object.componentCount(); ++i) {
            Component& c = object.component(i);
            const auto* d = dynamic_cast<const UiDrawable*>(&c);
            if (!d || !c.isActiveAndEnabled()) {
                continue;
            }
            const int l = d->drawLayer();
            later = later || l > 0;
            if (l == layer) {
                d->drawUi(list, scale);
            }
        }
    }
    for (SceneObject* child : object.children()) {
        visit(*child, scale, list);
    }
    if (clips) {
        list.popClip();
    }
}

bool drawsSomething(UiDrawCommand::Type t) {
    return t != UiDrawCommand::Type::PushClip && t != UiDrawCommand::Type::PopClip;
}

} // namespace

UiRect intersect(const UiRect& a, const UiRect& b) {
    const glm::vec2 lo = glm::max(a.min(), b.min());
    // Keeps the upper corner from falling below the lower one. For x ranges 0 to 10 and 20 to 30,
    // both ends become 20 and the width 0, not negative.
    const glm::vec2 hi = glm::max(glm::min(a.max(), b.max()), lo);
    return UiRect::fromMinMax(lo, hi);
}

void UiDrawList::clear() {
    commands_.clear();
    clips_.clear();
}

void UiDrawList::build() {
    clear();
    for (Canvas* canvas : Canvas::rootCanvases()) {
        if (canvas->isActiveAndEnabled()) {
            visit(canvas->sceneObject(), canvas->scaleFactor(), *this);
        }
    }
}

bool UiDrawList::visible(const UiRect& rect) const {
    if (clips_.empty()) {
        return true;
    }
    const UiRect& c = clips_.back();
    // An empty clip hides everything, and a rectangle that merely touches the clip's edge is not
    // visible.
    return c.width > 0.f && c.height > 0.f && rect.xMax() > c.x && rect.x < c.xMax() && rect.yMax() > c.y &&
           rect.y < c.yMax();
}

void UiDrawList::add(const UiDrawCommand& command) {
    if (drawsSomething(command.type) && !visible(command.rect)) {
        return;
    }
    commands_.push_back(command);
}

void UiDrawList::pushClip(const UiRect& rect) {
    const UiRect clipped = clips_.empty() ? rect : intersect(clips_.back(), rect);
    clips_.push_back(clipped);
    UiDrawCommand c;
    c.type = UiDrawCommand::Type::PushClip;
    c.rect = clipped;
    commands_.push_back(c);
}

void UiDrawList::popClip() {
    if (clips_.empty()) {
        return;
    }
    clips_.pop_back();
    UiDrawCommand c;
    c.type = UiDrawCommand::Type::PopClip;
    // Carries the clip that applies again from here on, or a default rectangle when none is left.
    c.rect = clips_.empty() ? UiRect{} : clips_.back();
    commands_.push_back(c);
}

} // namespace engine
