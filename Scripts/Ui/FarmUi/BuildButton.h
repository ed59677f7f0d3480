#pragma once

#include "Scripts/Aspects/Aspect.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace Farm {
class FarmSection;
class FarmSectionItem;
} // namespace Farm

namespace Ui::Wish {
class WishPanel;
}

namespace Ui::FarmUi {

// The farm's way to spend stars at any time, not only in the panel a won level opens: shown while
// the current section has an item the player's stars pay for, hidden otherwise; a tap opens the
// wish panel. It sits on a holder that stays active and shows or hides `button`.
class BuildButton : public engine::Component {
public:
    // The fields below come with the scene's setup.
    engine::Ref<engine::SceneObject> button;
    engine::Ref<Wish::WishPanel> wishPanel;

    // The button's tap.
    void openWishPanel();
    // Whether some hidden item of the current section costs no more than the stars held.
    static bool canBuildSomething();

protected:
    void awake() override;
    void update() override;
    void requiredWires(engine::Wiring& wiring) const override {
        wiring.need("button", button);
        wiring.need("wishPanel", wishPanel);
    }

private:
    // Stars, items and sections change in the middle of one another's handlers (an item is
    // shown, then paid, then its section completes), so the answer is worked out once they have
    // all run, at the next frame.
    void markDirty() { dirty_ = true; }
    void processStarsChanged(Aspects::Aspect<int>&, int, int) { markDirty(); }
    void processItemActivated(Farm::FarmSectionItem&) { markDirty(); }
    void processSectionComplete(Farm::FarmSection&) { markDirty(); }

    bool dirty_ = true;
};

} // namespace Ui::FarmUi
