#pragma once

#include "Scripts/GameSystem/Counter.h"
#include "Scripts/GameSystem/MergeObjectLevel.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PreviewWidget.h"

namespace Ui::Widgets {

// One goal on the heads-up display: a preview of the goal's animal and "reached/target".
class GoalCounter : public engine::Component {
public:
    engine::Ref<engine::PreviewWidget> goalPreview;
    engine::Ref<engine::Text> label;
    GameSystem::MergeObjectLevel targetMergeLevel = GameSystem::MergeObjectLevel::egg;

    // Called by the goal processor on each counter it makes, one per goal.
    void initialize(GameSystem::MergeObjectLevel level, int expectedCount);

protected:
    void awake() override;

private:
    void counterUpdate(GameSystem::MergeObjectLevel level, GameSystem::Counter counter);
    void updateLabel();

    int targetCount = 0;
    int currentCount = 0;
};

} // namespace Ui::Widgets
