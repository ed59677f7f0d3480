#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace engine {

class Button;
class ScrollPanel;

// A component that takes taps on its own element, where a button would not do (a text with links
// finds which link was tapped). A tap that goes down and comes up over the element, with no button
// nearer, calls onTap with the release's screen point, in the input phase of the frame.
class TapHandler {
public:
    virtual ~TapHandler() = default;
    virtual void onTap(glm::vec2 screenPoint) = 0;
};

// Feeds the frame's pointers to the UI. Put one on an object of every scene that has buttons:
// while it is active (the newest one when there are several) it takes part in the frame's input phase (taps
// on buttons, before the game's updates) and answers the platform's "is this point over the UI?" question,
// which is true over any active raycast target (an image or text label with raycastTarget, or a button) of an
// enabled root canvas that no RectMask above it cuts away. A tap on a TextField focuses it; a drag or the
// mouse wheel over a ScrollPanel scrolls it.
class UiEventSystem : public Component, private Subsystem {
public:
    static constexpr int MAX_POINTERS = 10;
    // Screen pixels a pointer may move before its press counts as a drag of the scroll panel under it.
    static constexpr float DRAG_SLOP = 12.f;

    // The topmost raycast target under the screen point, or nullptr. Canvases are tried from
    // the highest sortOrder down, and within one the element drawn last (later in hierarchy
    // order) first.
    static SceneObject* raycast(glm::vec2 screenPoint);
    // The button that a tap at the point reaches, or nullptr.
    static Button* buttonAt(glm::vec2 screenPoint);
    // The active event system, or nullptr.
    static UiEventSystem* current();
    // The first active, interactable button whose object has this name (hierarchy order of the
    // root canvases, drawn first first), or nullptr.
    static Button* findButton(std::string_view name);
    // Every active, interactable button of that name, in the same order.
    static std::vector<Button*> findButtons(std::string_view name);
    // Where a finger presses the button: the middle of its rectangle as it is drawn (its
    // animation's scale included). Nothing when that point is off the screen, cut away by a
    // mask, or covered by another element, so that a tap there would not reach the button.
    static std::optional<glm::vec2> reachablePoint(const Button& button);

    // --- the keyboard's and the gamepad's focus ---
    // Tab, the arrows (and so the d-pad and the left stick) move a focus through the buttons of
    // the topmost window or screen; Enter or Space (so the pad's A) takes the focused button. The
    // first of those keys only shows the highlight; a touch or a click hides it again. While a
    // text field wants the keys, they are the field's.
    //
    // The buttons the focus goes through, in reading order: the active, interactable buttons a
    // tap could reach now (nothing lies over them, so a window hides the screen under it), and
    // those of a reachable scroll panel's list that are scrolled out of its view (focused, they
    // are scrolled into it). A scroll panel's buttons come together, where the panel stands.
    static std::vector<Button*> focusOrder();
    // The focused button while the highlight is shown, or nullptr.
    static Button* focusedButton();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    struct Pointer {
        int id = 0; // finger id, or -1 for the mouse
        bool down = false;
        Ref<Button> pressed;
        Ref<ScrollPanel> scroll;
        Ref<Component> tapTarget; // a TapHandler
        Ref<SceneObject> pressedObject;
        glm::vec2 start{0.f};
        glm::vec2 last{0.f};
        bool dragging = false;
    };

    void beforeFrame() override;
    void updateFocus();
    void press(int id, glm::vec2 point);
    void move(int id, glm::vec2 point);
    void release(int id, glm::vec2 point, bool cancelled);
    Pointer* find(int id);

    std::array<Pointer, MAX_POINTERS + 1> pointers_{};
    Ref<Button> focus_;
    bool focusShown_ = false;
};

} // namespace engine
