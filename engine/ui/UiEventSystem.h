#pragma once

#include <array>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace engine {

class Button;

// Feeds the frame's pointers to the UI. Put one on an object of every scene that has buttons:
// while it is active (the newest one when there are several) it takes part in the frame's input phase (taps
// on buttons, before the game's updates) and answers the platform's "is this point over the UI?" question,
// which is true over any active raycast target (an image or text label with raycastTarget, or a button) of an
// enabled root canvas.
class UiEventSystem : public Component, private Subsystem {
public:
    static constexpr int MAX_POINTERS = 10;

    // The topmost raycast target under the screen point, or nullptr. Canvases are tried from
    // the highest sortOrder down, and within one the element drawn last (later in hierarchy
    // order) first.
    static SceneObject* raycast(glm::vec2 screenPoint);
    // The button that a tap at the point reaches, or nullptr.
    static Button* buttonAt(glm::vec2 screenPoint);
    // The active event system, or nullptr.
    static UiEventSystem* current();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    struct Pointer {
        int id = 0; // finger id, or -1 for the mouse
        bool down = false;
        Ref<Button> pressed;
    };

    void beforeFrame() override;
    void press(int id, glm::vec2 point);
    void release(int id, glm::vec2 point, bool cancelled);
    Pointer* find(int id);

    std::array<Pointer, MAX_POINTERS + 1> pointers_{};
};

} // namespace engine
