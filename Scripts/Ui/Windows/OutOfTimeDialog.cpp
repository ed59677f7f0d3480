/*
 * Offers the ways on from a lost level: two handlers pass the dialog to LevelExits, the third
 * trades a rewarded ad for extra seconds, granted once per dialog.
 */
#include "Scripts/Ui/Windows/OutOfTimeDialog.h"

#include "Scripts/Ads/AdPlayer.h"
#include "Scripts/GameSystem/Events/LevelEventBus.h"
#include "Scripts/Ui/Windows/LevelExits.h"

#include "engine/core/Log.h"

namespace Ui::Windows {

void OutOfTimeDialog::onEnable() {
    AnimatedModalWindow::onEnable();
    moreTimeButton->setActive(!moreTimeGiven_);
}

void OutOfTimeDialog::retryLevel() {
    LevelExits::replayLevel(*this);
}

void OutOfTimeDialog::goToFarm() {
    LevelExits::leaveToFarm(*this);
}

void OutOfTimeDialog::moreTimeAfterAd() {
    Ads::AdPlayer& ads = Ads::AdPlayer::current();
    if (moreTimeGiven_ || !ads.isInitialized()) {
        return;
    }
    // The scene may go while the ad plays, so the callback looks the dialog up again.
    engine::Ref<OutOfTimeDialog> self(this);
    ads.showRewardedAd([self] {
        OutOfTimeDialog* dialog = self.get();
        // Checked again because two ads requested before either ended would otherwise add 30 s.
        if (!dialog || dialog->moreTimeGiven_) {
            return;
        }
        dialog->moreTimeGiven_ = true;
        engine::log::info("More time after a rewarded ad: +15 s.");
        // Closed first: the game runs again before the timer counts the new seconds.
        dialog->hide();
        GameSystem::Events::LevelEventBus::getInstance().triggerTimeAdded(MORE_TIME_SECONDS);
    });
}

} // namespace Ui::Windows
