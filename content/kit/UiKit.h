#pragma once

#include "engine/render/Color.h"
#include "engine/ui/Graphic.h"

#include <glm/vec2.hpp>

namespace engine {
class SceneObject;
class RectTransform;
} // namespace engine

// The few steps every scene and window builder repeats to put the UI together.
namespace content {

// The brown that outlines the game's white labels.
inline const engine::Color LABEL_BROWN{0.3f, 0.18f, 0.08f, 1.f};

// A new scene object under `parent` (the scene's root when there is none).
engine::SceneObject& object(const char* name, engine::SceneObject* parent = nullptr);

// A rect transform pinned at `anchor` (both anchors), with its pivot, position and size.
engine::RectTransform& rect(engine::SceneObject& o, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position,
                            glm::vec2 size);

// The object's rect transform (added when it has none) set to `size`.
engine::RectTransform& rectOf(engine::SceneObject& o, glm::vec2 size);

// The game's label look: bold white with a brown outline. Labels let touches through, so they
// never swallow the swipes that aim the launcher or a tap meant for the button under them.
engine::Text& label(engine::SceneObject& o, int fontSize, engine::TextAnchor alignment);

} // namespace content
