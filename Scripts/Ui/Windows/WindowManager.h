#pragma once

#include "Scripts/Ui/Windows/Modal/AnimatedModalWindow.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Ui::Windows {

// Opens the level's windows on the level's events: the win window, the clean-up window, the
// out-of-eggs and out-of-time dialogs and the top-level-merge dialog. The exit dialog and the egg
// shop are opened by buttons; they are here for those who look for them.
class WindowManager : public engine::Component {
public:
    // The fields below come with the scene's setup.
    engine::Ref<Modal::AnimatedModalWindow> winWindow;
    engine::Ref<Modal::AnimatedModalWindow> topLevelMergeWindow;
    engine::Ref<Modal::AnimatedModalWindow> outOfEggsWindow;
    engine::Ref<Modal::AnimatedModalWindow> outOfTImeWindow;
    engine::Ref<Modal::AnimatedModalWindow> cleanupWindow;
    engine::Ref<Modal::AnimatedModalWindow> exitWindow;
    engine::Ref<Modal::AnimatedModalWindow> eggShopWindow;

protected:
    void awake() override;
    void requiredWires(engine::Wiring& wiring) const override {
        wiring.need("winWindow", winWindow);
        wiring.need("topLevelMergeWindow", topLevelMergeWindow);
        wiring.need("outOfEggsWindow", outOfEggsWindow);
        wiring.need("outOfTImeWindow", outOfTImeWindow);
        wiring.need("cleanupWindow", cleanupWindow);
        wiring.need("exitWindow", exitWindow);
        wiring.need("eggShopWindow", eggShopWindow);
    }

private:
    static void open(const engine::Ref<Modal::AnimatedModalWindow>& window);
    static bool levelWon();
    void processLevelWin();
    void processNeedsCleanup();
    void processOutOfEggs();
    void processTimeUp();
    void processTopLevelMerge();
};

} // namespace Ui::Windows
