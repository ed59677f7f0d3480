#pragma once

#include "Scripts/Aspects/Aspect.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace Ui::Widgets {

// Shows the eggs left. Running out of them is the game processor's call: the last egg's kick
// plays out first, and may win the level.
class EggCounter : public engine::Component {
public:
    engine::Ref<engine::Text> eggCounterLabel;

protected:
    void awake() override;
    void requiredWires(engine::Wiring& wiring) const override {
        wiring.need("eggCounterLabel", eggCounterLabel);
    }

private:
    void eggsAmountChange(Aspects::Aspect<int>& aspect, int oldValue, int newValue);
    void showEggs(int eggs);
};

} // namespace Ui::Widgets
