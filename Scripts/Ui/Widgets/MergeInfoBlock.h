#pragma once

#include "Scripts/GameSystem/MergeObjectLevel.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Color.h"
#include "engine/ui/PreviewWidget.h"

namespace Ui::Widgets {

// The merge hint: two animals of a kind and the kind they become. Past the level's highest goal
// kind a merge gives an egg, and so does the hint.
class MergeInfoBlock : public engine::Component {
public:
    engine::Ref<engine::PreviewWidget> left;
    engine::Ref<engine::PreviewWidget> right;
    engine::Ref<engine::PreviewWidget> result;
    // Overlay colour of the three previews.
    engine::Color32 itemBackgroundColor{255, 255, 255, 255};

    // Bound in the scene; nothing in the game's logic calls it.
    void showForLevel(GameSystem::MergeObjectLevel level);

protected:
    void requiredWires(engine::Wiring& wiring) const override {
        wiring.need("left", left);
        wiring.need("right", right);
        wiring.need("result", result);
    }
};

} // namespace Ui::Widgets
