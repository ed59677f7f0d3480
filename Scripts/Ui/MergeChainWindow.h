#pragma once

#include "Scripts/GameSystem/MergeObjectLevel.h"
#include "Scripts/Ui/Windows/Modal/AnimatedModalWindow.h"

#include "engine/core/ObjectTemplate.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PreviewWidget.h"

#include <array>
#include <memory>

namespace Ui {

// The whole merge chain, egg to cow, one tap away: a goal counter's tap opens it with the goal's
// kind marked. A window like every other (the game pauses while it is open). It also holds the
// switch of the reduced-motion setting.
class MergeChainWindow : public Windows::Modal::AnimatedModalWindow {
public:
    static constexpr int KINDS = 8;

    // The fields below come with the scene's setup.
    std::array<engine::Ref<engine::PreviewWidget>, KINDS> previews;
    // One per kind, shown behind the marked kind only.
    std::array<engine::Ref<engine::SceneObject>, KINDS> marks;
    engine::Ref<engine::Text> caption;
    engine::Ref<engine::Text> motionLabel;

    // Opens the window with `goal` marked.
    void showForGoal(GameSystem::MergeObjectLevel goal);
    // The switch: reduced motion on or off, kept in the settings store.
    void toggleMotion();
    GameSystem::MergeObjectLevel markedKind() const { return marked_; }

    static const char* kindName(GameSystem::MergeObjectLevel kind);

    // A window to read, not a choice: the back key closes it.
    MergeChainWindow() { closesOnBackKey = true; }

protected:
    void requiredWires(engine::Wiring& wiring) const override {
        wiring.need("previews", previews);
        wiring.need("marks", marks);
        wiring.need("caption", caption);
        wiring.need("motionLabel", motionLabel);
    }

private:
    void showMotionSetting();

    GameSystem::MergeObjectLevel marked_ = GameSystem::MergeObjectLevel::egg;
    bool previewsSet_ = false;
};

} // namespace Ui
