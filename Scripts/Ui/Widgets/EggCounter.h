#pragma once

#include "Scripts/Aspects/Aspect.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace Ui::Widgets {

// Shows the eggs left and is where running out of them is noticed: every change of the egg
// count to 0 or below raises the level's out-of-eggs event.
class EggCounter : public engine::Component {
public:
    engine::Ref<engine::Text> eggCounterLabel;

protected:
    void awake() override;

private:
    void eggsAmountChange(Aspects::Aspect<int>& aspect, int oldValue, int newValue);
    void showEggs(int eggs);
};

} // namespace Ui::Widgets
