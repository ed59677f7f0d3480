#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace Ui::Windows::Modal {
class AnimatedModalWindow;
}

namespace Ui::FarmUi {

// The farm's way into the day's daily level, offered once the player has come far enough. It says
// how the streak stands; without eggs it opens the egg shop, as the play button does. On a holder
// object, so that it stays awake while the button itself is hidden.
class DailyButton : public engine::Component {
public:
    // The fields below come with the scene's setup.
    engine::Ref<engine::SceneObject> button;
    engine::Ref<engine::Text> streakLabel;
    engine::Ref<Windows::Modal::AnimatedModalWindow> eggShop;

    // What the streak label says: how many days in a row, and whether today is done.
    static std::string streakText(int streak, bool paidToday);

    // Bound to the button.
    void playDaily();

protected:
    void awake() override;
    void requiredWires(engine::Wiring& wiring) const override {
        wiring.need("button", button);
        wiring.need("streakLabel", streakLabel);
        wiring.need("eggShop", eggShop);
    }
};

} // namespace Ui::FarmUi
