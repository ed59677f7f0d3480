#pragma once

#include "engine/render/Color.h"

#include <glm/vec2.hpp>

namespace engine {
class Button;
class SceneObject;
class Text;
} // namespace engine

// The pieces every window of the game is built from, so that they all look alike: a dimmed
// screen, a rounded cream panel with a ribbon title, big rounded buttons with an icon and a label.
namespace content::windows {

inline const engine::Color PANEL_CREAM{1.f, 0.96f, 0.86f, 1.f};
inline const engine::Color PANEL_EDGE{0.62f, 0.38f, 0.18f, 1.f};
inline const engine::Color RIBBON_RED{0.91f, 0.36f, 0.22f, 1.f};
inline const engine::Color TEXT_BROWN{0.36f, 0.22f, 0.1f, 1.f};
inline const engine::Color BUTTON_GREEN{0.38f, 0.74f, 0.24f, 1.f};
inline const engine::Color BUTTON_BLUE{0.2f, 0.58f, 0.92f, 1.f};
inline const engine::Color BUTTON_ORANGE{0.97f, 0.62f, 0.14f, 1.f};
inline const engine::Color BUTTON_RED{0.88f, 0.3f, 0.25f, 1.f};

// The canvas of a screen's windows, drawn over its heads-up display, with the safe-area panel
// and the dimming underlay (off until a window opens). Windows go under the returned underlay.
engine::SceneObject& buildWindowLayer(const char* name = "Windows");

// A window's own object under `underlay`: the whole screen, with the opening and closing
// animations (a scale-and-fade) and the sequence player that switches it off. Hidden.
engine::SceneObject& windowObject(const char* name, engine::SceneObject& underlay);

// The rounded panel in the middle of a window, with a ribbon holding `title` across its top.
// Content goes under the returned panel (its centre is 0, 0).
engine::SceneObject& panel(engine::SceneObject& window, glm::vec2 size, const char* title);

// A line of text in the panel's brown.
engine::Text& bodyText(engine::SceneObject& parent, const char* name, const char* text, glm::vec2 position,
                       glm::vec2 size, int fontSize);

// The colour an icon has everywhere: gold stars and coins, cream eggs, white for the rest.
engine::Color iconColor(const char* iconName);

// An icon (one of the renderer's: "star", "egg", "coin", "play", "close"...) of `size`, in its
// colour or in `color`.
engine::SceneObject& icon(engine::SceneObject& parent, const char* iconName, glm::vec2 position, float size);
engine::SceneObject& icon(engine::SceneObject& parent, const char* iconName, glm::vec2 position, float size,
                          engine::Color color);

// A big icon on a round plate, the picture of a dialog.
engine::SceneObject& badge(engine::SceneObject& parent, const char* iconName, glm::vec2 position, float size);

// Room kept free between a big button's label and its right (and, without an icon, left) rim.
inline constexpr float BUTTON_LABEL_PADDING = 40.f;

// A big button: a raised rounded face in `color` with an icon (none when iconName is null) and a
// white label (no label when `label` is null). The scene object is named `name`, so that scripts
// can tap it.
engine::Button& bigButton(engine::SceneObject& parent, const char* name, const char* label,
                          const char* iconName, engine::Color color, glm::vec2 position,
                          glm::vec2 size = {600.f, 150.f});

// The round close button at a panel's top-right corner.
engine::Button& closeButton(engine::SceneObject& panel, glm::vec2 panelSize,
                            const char* name = "CloseButton");

} // namespace content::windows
