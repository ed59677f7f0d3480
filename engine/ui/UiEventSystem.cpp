#include "engine/ui/UiEventSystem.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

constexpr int MOUSE = -1;

std::vector<UiEventSystem*>& enabledSystems() {
    static std::vector<UiEventSystem*> list;
    return list;
}

bool overUi(glm::vec2 p) {
    return UiEventSystem::raycast(p) != nullptr;
}

bool isHit(const SceneObject& object, glm::vec2 p) {
    const RectTransform* rect = object.getComponent<RectTransform>();
    if (!rect) {
        return false;
    }
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        Component& c = object.component(i);
        if (!c.isActiveAndEnabled()) {
            continue;
        }
        const auto* g = dynamic_cast<const Graphic*>(&c);
        if ((g && g->raycastTarget) || dynamic_cast<const Button*>(&c)) {
            return rect->screenRect().contains(p);
        }
    }
    return false;
}

// Depth first in hierarchy order, so the last hit is the one drawn on top.
void visit(SceneObject& object, glm::vec2 p, SceneObject*& hit) {
    if (!object.activeInHierarchy()) {
        return;
    }
    if (isHit(object, p)) {
        hit = &object;
    }
    for (SceneObject* child : object.children()) {
        visit(*child, p, hit);
    }
}

} // namespace

SceneObject* UiEventSystem::raycast(glm::vec2 screenPoint) {
    const std::vector<Canvas*>& canvases = Canvas::rootCanvases();
    for (std::size_t i = canvases.size(); i-- > 0;) {
        SceneObject* hit = nullptr;
        visit(canvases[i]->sceneObject(), screenPoint, hit);
        if (hit) {
            return hit;
        }
    }
    return nullptr;
}

Button* UiEventSystem::buttonAt(glm::vec2 screenPoint) {
    SceneObject* hit = raycast(screenPoint);
    return hit ? hit->getComponentInParent<Button>() : nullptr;
}

UiEventSystem* UiEventSystem::current() {
    return enabledSystems().empty() ? nullptr : enabledSystems().back();
}

void UiEventSystem::onEnable() {
    enabledSystems().push_back(this);
    world().addSubsystem(this, ServiceRank::UiEvents);
    Input::setUiHitTest(&overUi);
}

void UiEventSystem::onDisable() {
    world().removeSubsystem(this);
    std::erase(enabledSystems(), this);
    for (Pointer& p : pointers_) {
        if (Button* b = p.pressed.get()) {
            b->pressCount_ = std::max(b->pressCount_ - 1, 0);
        }
        p = Pointer{};
    }
    if (enabledSystems().empty()) {
        Input::setUiHitTest(nullptr);
    }
}

UiEventSystem::Pointer* UiEventSystem::find(int id) {
    for (Pointer& p : pointers_) {
        if (p.down && p.id == id) {
            return &p;
        }
    }
    return nullptr;
}

void UiEventSystem::press(int id, glm::vec2 point) {
    Pointer* slot = find(id);
    if (!slot) {
        for (Pointer& p : pointers_) {
            if (!p.down) {
                slot = &p;
                break;
            }
        }
    }
    if (!slot) {
        return; // more fingers than anyone taps with
    }
    if (Button* old = slot->pressed.get()) {
        old->pressCount_ = std::max(old->pressCount_ - 1, 0);
    }
    slot->id = id;
    slot->down = true;
    slot->pressed.reset();
    Button* b = buttonAt(point);
    if (b && b->interactable() && b->isActiveAndEnabled()) {
        slot->pressed = Ref<Button>(b);
        ++b->pressCount_;
    }
}

void UiEventSystem::release(int id, glm::vec2 point, bool cancelled) {
    Pointer* slot = find(id);
    if (!slot) {
        return;
    }
    Button* b = slot->pressed.get();
    *slot = Pointer{};
    if (!b) {
        return;
    }
    b->pressCount_ = std::max(b->pressCount_ - 1, 0);
    if (!cancelled && b->interactable() && b->isActiveAndEnabled() && buttonAt(point) == b) {
        World::guarded([b] { b->onClick.raise(); });
    }
}

void UiEventSystem::beforeFrame() {
    if (current() != this) {
        return;
    }
    if (Input::getMouseButtonDown(Input::PRIMARY_BUTTON)) {
        press(MOUSE, Input::mousePosition());
    }
    if (Input::getMouseButtonUp(Input::PRIMARY_BUTTON)) {
        release(MOUSE, Input::mousePosition(), false);
    }
    const std::vector<Touch>& touches = Input::touches();
    for (std::size_t i = 0; i < touches.size(); ++i) {
        const Touch& t = touches[i];
        switch (t.phase) {
        case TouchPhase::Began:
            press(t.fingerId, t.position);
            break;
        case TouchPhase::Ended:
            release(t.fingerId, t.position, false);
            break;
        case TouchPhase::Canceled:
            release(t.fingerId, t.position, true);
            break;
        default:
            break;
        }
    }
}

} // namespace engine
