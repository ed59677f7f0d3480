#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine {

// A text label that stands in the 3D scene (a name on a sign): centred on its object's position,
// one line `worldHeight` world units tall as seen by the main camera, always facing the screen.
// It is drawn after the 3D scene and before the UI canvases, so the UI covers it. Only the model:
// the window's renderer draws it.
class WorldText : public Component {
public:
    float worldHeight = 0.5f;
    glm::vec4 color{1.f};
    bool bold = true;
    bool outline = false;
    glm::vec4 outlineColor{0.f, 0.f, 0.f, 1.f};
    // A longer text is drawn smaller to stay within this width (world units); 0: no limit.
    float maxWorldWidth = 0.f;
    // As a fraction of the line's height.
    float outlineWidth = 0.06f;

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }

    // Active and enabled labels, in the order they were enabled.
    static const std::vector<WorldText*>& all();

    ~WorldText() override;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    std::string text_;
};

} // namespace engine
