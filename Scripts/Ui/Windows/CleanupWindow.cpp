#include "Scripts/Ui/Windows/CleanupWindow.h"

#include "Scripts/Ads/AdPlayer.h"
#include "Scripts/GameItems/LauncherController.h"
#include "Scripts/Ui/Windows/LevelExits.h"

#include "engine/core/Log.h"

namespace Ui::Windows {

void CleanupWindow::onEnable() {
    // Always offered: while no ad is ready it says so (AdButton), and ads come back once loaded.
    watchAdButton->setActive(true);
}

void CleanupWindow::clearAfterAd() {
    Ads::AdPlayer& ads = Ads::AdPlayer::current();
    if (!ads.isInitialized()) {
        return;
    }
    engine::Ref<CleanupWindow> self(this);
    ads.showRewardedAd([self] {
        CleanupWindow* window = self.get();
        if (!window) {
            return;
        }
        engine::log::info("Cleaned range.");
        window->launcherController->clearObjectsInRange();
        window->hide();
    });
}

void CleanupWindow::restartLevel() {
    LevelExits::replayLevel(*this);
}

} // namespace Ui::Windows
