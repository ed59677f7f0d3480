#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiEventSystem.h"

#include <glm/vec2.hpp>

namespace engine {
class Text;
}

namespace Ui {

// Sits on a text label with links (the terms of use) and opens the link the player taps. A tap on
// the plain text between the links does nothing.
class TermsLink : public engine::Component, public engine::TapHandler {
public:
    // The text label on this component's own object.
    engine::Text* hyperlinkText() const;

    void onTap(glm::vec2 screenPoint) override;
};

} // namespace Ui
