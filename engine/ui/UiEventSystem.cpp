#include "engine/ui/UiEventSystem.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusRing.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollPanel.h"
#include "engine/ui/TextField.h"

namespace engine {
namespace {

constexpr int MOUSE = -1;

// In the order they were enabled. The last one is current, and when it is disabled the one before
// it takes over.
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
        // The first active component that can take a pointer decides for the object, since they
        // share its rectangle. A Button counts even without a graphic.
        if ((g && g->raycastTarget) || dynamic_cast<const Button*>(&c)) {
            return rect->screenRect().contains(p);
        }
    }
    return false;
}

// Whether a mask on the object cuts the point away (from the object and all below it).
bool maskedOut(const SceneObject& object, glm::vec2 p) {
    const RectMask* mask = object.getComponent<RectMask>();
    const RectTransform* rect = object.getComponent<RectTransform>();
    return mask && rect && mask->enabled() && !rect->screenRect().contains(p);
}

// Depth first in hierarchy order, so the last hit is the one drawn on top.
void visit(SceneObject& object, glm::vec2 p, SceneObject*& hit) {
    if (!object.activeInHierarchy() || maskedOut(object, p)) {
        return;
    }
    if (isHit(object, p)) {
        hit = &object;
    }
    for (SceneObject* child : object.children()) {
        visit(*child, p, hit);
    }
}

// Collects the active, interactable buttons of that name; stops at the first when `first`.
bool collectButtons(SceneObject& object, std::string_view name, std::vector<Button*>& out, bool first) {
    if (!object.activeInHierarchy()) {
        return false;
    }
    if (object.name() == name) {
        for (Button* b : object.getComponents<Button>()) {
            if (b->isActiveAndEnabled() && b->interactable()) {
                out.push_back(b);
                if (first) {
                    return true;
                }
                // At most one button is taken from an object, the first that can be used.
                break;
            }
        }
    }
    for (SceneObject* child : object.children()) {
        if (collectButtons(*child, name, out, first)) {
            // Passing true upwards ends the whole walk, and the loop over the canvases with it.
            return true;
        }
    }
    return false;
}

std::vector<Button*> buttonsNamed(std::string_view name, bool first) {
    std::vector<Button*> found;
    for (Canvas* canvas : Canvas::rootCanvases()) {
        if (canvas->isActiveAndEnabled() && collectButtons(canvas->sceneObject(), name, found, first)) {
            break;
        }
    }
    return found;
}

// Every active, interactable button under the object, in hierarchy order.
void collectAllButtons(SceneObject& object, std::vector<Button*>& out) {
    if (!object.activeInHierarchy()) {
        return;
    }
    for (Button* b : object.getComponents<Button>()) {
        if (b->isActiveAndEnabled() && b->interactable() && b->rectTransform()) {
            out.push_back(b);
            break;
        }
    }
    for (SceneObject* child : object.children()) {
        collectAllButtons(*child, out);
    }
}

// The scroll panel a button is in, when the panel itself can be reached (nothing covers its
// middle), or nullptr.
ScrollPanel* reachablePanelOf(const Button& b) {
    ScrollPanel* panel = b.sceneObject().getComponentInParent<ScrollPanel>();
    const RectTransform* rect = panel ? panel->sceneObject().getComponent<RectTransform>() : nullptr;
    if (!rect) {
        return nullptr;
    }
    SceneObject* hit = UiEventSystem::raycast(rect->screenRect().center());
    return hit && hit->getComponentInParent<ScrollPanel>() == panel ? panel : nullptr;
}

// Whether the focus may be on the button: a tap could reach it, or it is in a list a reachable
// panel has scrolled out of view.
bool focusable(const Button& b) {
    if (!b.isActiveAndEnabled() || !b.interactable() || !b.rectTransform()) {
        return false;
    }
    Canvas* canvas = b.sceneObject().getComponentInParent<Canvas>();
    if (!canvas || !canvas->rootCanvas()->takesFocus) {
        return false;
    }
    if (UiEventSystem::reachablePoint(b)) {
        return true;
    }
    ScrollPanel* panel = reachablePanelOf(b);
    if (!panel) {
        return false;
    }
    const UiRect view = panel->sceneObject().getComponent<RectTransform>()->screenRect();
    return !view.contains(b.rectTransform()->screenRect().center());
}

// Moves the button's scroll panel so that the button is inside the panel's view.
void scrollIntoView(const Button& b) {
    ScrollPanel* panel = b.sceneObject().getComponentInParent<ScrollPanel>();
    const RectTransform* panelRect = panel ? panel->sceneObject().getComponent<RectTransform>() : nullptr;
    if (!panelRect) {
        return;
    }
    const UiRect view = panelRect->screenRect();
    const UiRect r = b.rectTransform()->screenRect();
    if (r.yMin() < view.yMin()) {
        panel->dragBy(std::min(view.yMin() - r.yMin(), view.yMax() - r.yMax())); // up, its top kept in view
    } else if (r.yMax() > view.yMax()) {
        panel->dragBy(view.yMax() - r.yMax());
    }
}

} // namespace

std::vector<Button*> UiEventSystem::focusOrder() {
    std::vector<Button*> all;
    for (Canvas* canvas : Canvas::rootCanvases()) {
        if (canvas->isActiveAndEnabled() && canvas->takesFocus) {
            collectAllButtons(canvas->sceneObject(), all);
        }
    }
    // Units in reading order: a button alone, or a scroll panel with its buttons.
    struct Unit {
        const ScrollPanel* panel = nullptr;
        UiRect rect;
        std::vector<Button*> buttons;
    };
    std::vector<Unit> units;
    for (Button* b : all) {
        if (!focusable(*b)) {
            continue;
        }
        const ScrollPanel* panel = b->sceneObject().getComponentInParent<ScrollPanel>();
        if (panel) {
            auto it =
                std::find_if(units.begin(), units.end(), [&](const Unit& u) { return u.panel == panel; });
            if (it != units.end()) {
                it->buttons.push_back(b);
                continue;
            }
            units.push_back({panel, panel->sceneObject().getComponent<RectTransform>()->screenRect(), {b}});
        } else {
            units.push_back({nullptr, b->rectTransform()->screenRect(), {b}});
        }
    }
    std::vector<UiRect> unitRects;
    for (const Unit& u : units) {
        unitRects.push_back(u.rect);
    }
    std::vector<Button*> order;
    for (std::size_t i : readingOrder(unitRects)) {
        const Unit& u = units[i];
        std::vector<UiRect> rects;
        for (const Button* b : u.buttons) {
            rects.push_back(b->rectTransform()->screenRect());
        }
        for (std::size_t j : readingOrder(rects)) {
            order.push_back(u.buttons[j]);
        }
    }
    return order;
}

Button* UiEventSystem::focusedButton() {
    UiEventSystem* system = current();
    Button* b = system && system->focusShown_ ? system->focus_.get() : nullptr;
    return b && b->isActiveAndEnabled() && b->interactable() ? b : nullptr;
}

void UiEventSystem::updateFocus() {
    bool pointerPressed = Input::getMouseButtonDown(Input::PRIMARY_BUTTON);
    for (const Touch& t : Input::touches()) {
        pointerPressed = pointerPressed || t.phase == TouchPhase::Began;
    }
    if (pointerPressed) {
        focusShown_ = false; // a finger or the mouse plays: the highlight would only be in the way
    }
    if (Input::textInputWanted()) {
        return;
    }
    std::optional<FocusMove> move;
    if (Input::getKeyDown("Tab")) {
        move = FocusMove::Next;
    } else if (Input::getKeyDown("Left")) {
        move = FocusMove::Left;
    } else if (Input::getKeyDown("Right")) {
        move = FocusMove::Right;
    } else if (Input::getKeyDown("Up")) {
        move = FocusMove::Up;
    } else if (Input::getKeyDown("Down")) {
        move = FocusMove::Down;
    }
    const char* take = Input::getKeyDown("Return")  ? "Return"
                       : Input::getKeyDown("Space") ? "Space"
                                                    : nullptr;
    Button* focused = focus_.get();
    const bool lost = focusShown_ && !(focused && focusable(*focused));
    if (!move && !(take && focusShown_) && !lost) {
        return; // nothing asked, and the highlight (if shown) stands where it was
    }
    const std::vector<Button*> order = focusOrder();
    if (order.empty()) {
        focusShown_ = false; // nothing to focus here (the field of play)
        focus_.reset();
        return;
    }
    const auto it = std::find(order.begin(), order.end(), focused);
    if (it == order.end()) {
        focus_.reset();
        if (focusShown_ && !move) {
            // What was focused went (its window closed, or one opened over it): the highlight
            // waits for the next key, and Enter meanwhile takes the new window's main button.
            focusShown_ = false;
            return;
        }
    }
    if (!focus_ || !focusShown_) {
        // The first key shows the focus where it was left, or on the window's main button, or
        // else on the first.
        Button* start = focus_.get();
        if (!start) {
            const auto main =
                std::find_if(order.begin(), order.end(), [](const Button* b) { return b->focusFirst; });
            start = main != order.end() ? *main : order.front();
        }
        focus_ = Ref<Button>(start);
        focusShown_ = move.has_value();
        scrollIntoView(*start);
        return;
    }
    const auto at = std::find(order.begin(), order.end(), focus_.get());
    const std::size_t index = static_cast<std::size_t>(at - order.begin());
    if (take) {
        Button* b = order[index];
        Input::useKeyDown(take);
        World::guarded([b] { b->onClick.raise(); });
        return;
    }
    if (move) {
        std::vector<UiRect> rects;
        rects.reserve(order.size());
        for (const Button* b : order) {
            rects.push_back(b->rectTransform()->screenRect());
        }
        if (const std::optional<std::size_t> to = focusMoveTarget(rects, index, *move)) {
            focus_ = Ref<Button>(order[*to]);
            scrollIntoView(*order[*to]);
        }
    }
}

SceneObject* UiEventSystem::raycast(glm::vec2 screenPoint) {
    const std::vector<Canvas*>& canvases = Canvas::rootCanvases();
    // The canvases are in draw order, so going backwards asks the topmost first, and its hit hides
    // whatever lies below. The test comes before the decrement takes effect, so the unsigned index
    // is safe at 0 and for an empty list.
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
    // The hit may be a label or an icon inside the button, so the button is looked for upwards
    // from there.
    return hit ? hit->getComponentInParent<Button>() : nullptr;
}

Button* UiEventSystem::findButton(std::string_view name) {
    const std::vector<Button*> found = buttonsNamed(name, true);
    return found.empty() ? nullptr : found.front();
}

std::vector<Button*> UiEventSystem::findButtons(std::string_view name) {
    return buttonsNamed(name, false);
}

std::optional<glm::vec2> UiEventSystem::reachablePoint(const Button& button) {
    const RectTransform* rect = button.rectTransform();
    if (!rect) {
        return std::nullopt;
    }
    const glm::vec2 middle = rect->screenRect().center();
    const glm::vec2 screen = Canvas::screenSize();
    // The upper bounds are exclusive, and the negated form also turns away a point with a NaN
    // coordinate.
    if (!(middle.x >= 0.f && middle.y >= 0.f && middle.x < screen.x && middle.y < screen.y)) {
        return std::nullopt;
    }
    // The hit test knows the masks and what is drawn over what.
    if (buttonAt(middle) != &button) {
        return std::nullopt;
    }
    return middle;
}

UiEventSystem* UiEventSystem::current() {
    return enabledSystems().empty() ? nullptr : enabledSystems().back();
}

void UiEventSystem::onEnable() {
    enabledSystems().push_back(this);
    world().addSubsystem(this, ServiceRank::UiEvents);
    // A single process-wide hook that needs no particular system. It stays in place until the last
    // system is disabled.
    Input::setUiHitTest(&overUi);
}

void UiEventSystem::onDisable() {
    world().removeSubsystem(this);
    std::erase(enabledSystems(), this);
    for (Pointer& p : pointers_) {
        // Lets go of presses still held, so that no button stays pressed after the system stops;
        // no click is raised.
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
        // Only slots in use are compared, so an id left in a free one cannot match.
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
    // The id was still down, so its earlier press is given up first; without this the old button's
    // count would never return to zero.
    if (Button* old = slot->pressed.get()) {
        old->pressCount_ = std::max(old->pressCount_ - 1, 0);
    }
    slot->id = id;
    slot->down = true;
    slot->pressed.reset();
    slot->scroll.reset();
    slot->start = slot->last = point;
    slot->dragging = false;
    SceneObject* hit = raycast(point);
    Button* b = hit ? hit->getComponentInParent<Button>() : nullptr;
    if (b && b->interactable() && b->isActiveAndEnabled()) {
        slot->pressed = Ref<Button>(b);
        // A count and not a flag, because two fingers may hold the same button, which then stays
        // pressed until both are gone.
        ++b->pressCount_;
    } else if (hit && !b) {
        // Tap handlers are looked for on the hit object alone, not on its parents, and only when
        // no button lies at or above it.
        for (std::size_t i = 0; i < hit->componentCount(); ++i) {
            Component& c = hit->component(i);
            if (dynamic_cast<TapHandler*>(&c) && c.isActiveAndEnabled()) {
                slot->tapTarget = Ref<Component>(&c);
                slot->pressedObject = Ref<SceneObject>(hit);
                break;
            }
        }
    }
    // Looked up even when a button was pressed, so that a list can be dragged by the buttons in
    // it.
    if (ScrollPanel* s = hit ? hit->getComponentInParent<ScrollPanel>() : nullptr) {
        slot->scroll = Ref<ScrollPanel>(s);
    }
    if (TextField* field = hit ? hit->getComponentInParent<TextField>() : nullptr) {
        field->focus();
    }
}

void UiEventSystem::move(int id, glm::vec2 point) {
    Pointer* slot = find(id);
    ScrollPanel* s = slot ? slot->scroll.get() : nullptr;
    // Without a scroll panel a moving pointer changes nothing: it may slide off a button and back,
    // and still click it on release.
    if (!s) {
        return;
    }
    if (!slot->dragging && glm::distance(point, slot->start) > DRAG_SLOP) {
        // A drag, not a tap: the button under it does not get the release.
        slot->dragging = true;
        if (Button* b = slot->pressed.get()) {
            b->pressCount_ = std::max(b->pressCount_ - 1, 0);
        }
        slot->pressed.reset();
        slot->tapTarget.reset();
        // The first step covers the whole way from the start, so the content catches up with the
        // pointer; later steps count from the last point. Pressed at y 100 and passing the slop at
        // 115, it moves 15, then 5 more at 120.
        s->dragBy(point.y - slot->start.y);
    } else if (slot->dragging) {
        s->dragBy(point.y - slot->last.y);
    }
    slot->last = point;
}

void UiEventSystem::release(int id, glm::vec2 point, bool cancelled) {
    Pointer* slot = find(id);
    if (!slot) {
        return;
    }
    // The targets are taken out and the slot emptied before any handler runs, so a handler that
    // disables this system does not meet this press again in onDisable.
    Button* b = slot->pressed.get();
    Component* tapTarget = slot->tapTarget.get();
    SceneObject* pressedObject = slot->pressedObject.get();
    *slot = Pointer{};
    // A tap counts only if the release hits the very object that was pressed, so something that
    // has since covered it stops the tap.
    if (tapTarget && !cancelled && tapTarget->isActiveAndEnabled() && raycast(point) == pressedObject) {
        World::guarded([tapTarget, point] { dynamic_cast<TapHandler*>(tapTarget)->onTap(point); });
    }
    if (!b) {
        return;
    }
    // The count goes down even for a cancelled press; only the click depends on the conditions
    // below.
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
    } else if (Input::getMouseButton(Input::PRIMARY_BUTTON)) {
        move(MOUSE, Input::mousePosition());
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
        case TouchPhase::Moved:
            move(t.fingerId, t.position);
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
    if (const glm::vec2 wheel = Input::mouseScrollDelta(); wheel.y != 0.f) {
        SceneObject* hit = raycast(Input::mousePosition());
        if (ScrollPanel* s = hit ? hit->getComponentInParent<ScrollPanel>() : nullptr) {
            s->wheel(wheel.y);
        }
    }
    updateFocus();
}

} // namespace engine
