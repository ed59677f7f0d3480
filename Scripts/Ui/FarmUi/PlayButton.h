#pragma once

#include "Scripts/Aspects/Aspect.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

#include <string>
#include <string_view>

namespace Ui::Windows::Modal {
class AnimatedModalWindow;
}

namespace Ui::FarmUi {

// The farm's way into the next level. Without eggs there is nothing to kick, so it opens the egg
// shop instead; past the last configured level there is no level to load, so it says so.
class PlayButton : public engine::Component {
public:
    // The label past the last level.
    static constexpr std::string_view ALL_DONE_LABEL = "All done";
    // The label while there are no eggs to kick (the counter beside it shows 0): the tap opens the
    // egg shop.
    static constexpr std::string_view NO_EGGS_LABEL = "Get eggs";

    engine::Ref<engine::Text> label;
    engine::Ref<Windows::Modal::AnimatedModalWindow> eggShop;
    // Shown instead of a level when the configuration has no entry for the next one.
    engine::Ref<Windows::Modal::AnimatedModalWindow> noMoreLevelsWindow;

    void PlayLevel();

protected:
    void awake() override;
    void requiredWires(engine::Wiring& wiring) const override {
        wiring.need("label", label);
        wiring.need("eggShop", eggShop);
        wiring.need("noMoreLevelsWindow", noMoreLevelsWindow);
    }

private:
    void eggsChanged(Aspects::Aspect<int>& aspect, int oldValue, int newValue);
    void refreshLabel();

    // The level to play, read once: it does not change while the farm is on screen.
    std::string levelTitle_;
};

} // namespace Ui::FarmUi
