#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiEventSystem.h"

#include <glm/vec2.hpp>

#include <functional>
#include <map>
#include <string>

namespace engine {
class RectTransform;
class Text;
} // namespace engine

namespace Ui {

// Sits on a text label with links (the terms of use) and opens the link the player taps. A tap on
// the plain text between the links does nothing. A link "#name" is a page the game carries (the
// privacy policy), so that it reads without a network: the page takes this label's place in the
// scroll view it is in, from its top.
class TermsLink : public engine::Component, public engine::TapHandler {
public:
    // The pages by their links ("#privacy"): labels beside this one in the same scroll view.
    std::map<std::string, engine::Ref<engine::RectTransform>, std::less<>> pages;

    // The text label on this component's own object.
    engine::Text* hyperlinkText() const;
    // Shows the page of the link "#name" in place of this label; false when there is none.
    bool showPage(const std::string& link);

    void onTap(glm::vec2 screenPoint) override;
};

} // namespace Ui
