#pragma once

#include "Scripts/Aspects/Aspect.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/vec4.hpp>

namespace engine {
class PreviewWidget;
class Text;
} // namespace engine

namespace Farm {
class FarmSectionItem;
}

namespace Ui::Wish {

class WishPanel;

// One offered farm item: its 3D preview and its price in stars. A tap buys it when the stars
// suffice and closes the panel; otherwise nothing happens.
class WishButton : public engine::Component {
public:
    // The price in this colour says the stars are enough...
    static constexpr glm::vec4 AFFORDABLE_COLOR{1.f, 1.f, 1.f, 1.f};
    // ...and in this one that they are not yet.
    static constexpr glm::vec4 NOT_YET_COLOR{1.f, 0.45f, 0.4f, 1.f};

    // The fields below come with the button's template.
    engine::Ref<engine::PreviewWidget> lightbox;
    engine::Ref<engine::Text> wishButtonText;
    // Shows the item's name, so that two items that look alike are told apart.
    engine::Ref<engine::Text> wishButtonName;

    // Set by the panel that made the button, once it is made.
    engine::Ref<Farm::FarmSectionItem> item;
    engine::Ref<WishPanel> wishPanel;

    void setItem(Farm::FarmSectionItem& itemToRender);
    // The button's tap.
    void click();

protected:
    void awake() override;
    void requiredWires(engine::Wiring& wiring) const override {
        wiring.need("lightbox", lightbox);
        wiring.need("wishButtonText", wishButtonText);
        wiring.need("wishButtonName", wishButtonName);
    }

private:
    // The farm opens the panel before a won level's stars are added, so the price's colour
    // follows the stars while the panel is open.
    void processStarsChanged(Aspects::Aspect<int>& aspect, int oldValue, int newValue);
    void showPrice(int stars);
};

} // namespace Ui::Wish
