#pragma once

#include "Scripts/Aspects/Aspect.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace engine {
class Button;
}

namespace Ui::Windows::Modal {
class AnimatedModalWindow;
}

namespace Ui::FarmUi {

// The farm screen's counters: stars, eggs and coins, following the game state for as long as the
// panel exists. The egg counter is a button: it is where a player looks for more eggs, so a tap on
// it opens the egg shop.
class StatsPanel : public engine::Component {
public:
    engine::Ref<engine::Text> starCountLabel;
    engine::Ref<engine::Text> eggsCountLabel;
    engine::Ref<engine::Text> coinsCountLabel;
    engine::Ref<engine::Button> eggsButton;
    engine::Ref<Windows::Modal::AnimatedModalWindow> eggShop;

    void openEggShop();

protected:
    void awake() override;
    void requiredWires(engine::Wiring& wiring) const override {
        wiring.need("starCountLabel", starCountLabel);
        wiring.need("eggsCountLabel", eggsCountLabel);
        wiring.need("coinsCountLabel", coinsCountLabel);
        wiring.need("eggsButton", eggsButton);
        wiring.need("eggShop", eggShop);
    }

private:
    void starsChanged(Aspects::Aspect<int>& aspect, int oldValue, int newValue);
    void eggsChanged(Aspects::Aspect<int>& aspect, int oldValue, int newValue);
    void coinsChanged(Aspects::Aspect<int>& aspect, int oldValue, int newValue);
};

} // namespace Ui::FarmUi
