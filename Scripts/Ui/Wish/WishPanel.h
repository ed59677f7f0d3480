#pragma once

#include "Scripts/Ui/Windows/Modal/AnimatedModalWindow.h"

#include "engine/core/ObjectTemplate.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

#include <memory>
#include <vector>

namespace Ui::Wish {

// The window the farm opens after a won level: up to three items of the current section to bring
// into being next, the most expensive first. Whatever the stars pay for comes first, so the build
// button (lit while the stars pay for an item) never opens a panel of items out of reach; places
// left go to the cheapest of the rest, the next within reach.
class WishPanel : public Windows::Modal::AnimatedModalWindow {
public:
    static constexpr int MAX_WISHES = 3;

    // The fields below come with the scene's setup.
    engine::Ref<engine::SceneObject> wishButtonContainer;
    // Its root carries a WishButton.
    std::shared_ptr<engine::ObjectTemplate> wishButtonPrefab;

    // Opens the panel with a fresh set of buttons.
    void show() override;

    // The buttons of the latest showing.
    const std::vector<engine::Ref<engine::SceneObject>>& wishButtons() const { return buttons; }

protected:
    void requiredWires(engine::Wiring& wiring) const override {
        wiring.need("wishButtonContainer", wishButtonContainer);
    }

private:
    void clear();

    std::vector<engine::Ref<engine::SceneObject>> buttons;
};

} // namespace Ui::Wish
