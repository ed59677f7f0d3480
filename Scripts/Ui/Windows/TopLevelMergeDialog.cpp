/*
 * Fills two previews with the level's highest merge kind, then chooses at each opening between a
 * plain continue and the pair of ad and restart, by how often the dialog was shown before.
 * Continuing ends in hide(), while restarting goes through LevelExits.
 */
#include "Scripts/Ui/Windows/TopLevelMergeDialog.h"

#include "Scripts/Ads/AdPlayer.h"
#include "Scripts/GameSystem/Level/LevelManager.h"
#include "Scripts/MergeObjectProvider.h"
#include "Scripts/Ui/Windows/LevelExits.h"

#include "engine/core/Log.h"

namespace Ui::Windows {

void TopLevelMergeDialog::awake() {
    const GameSystem::MergeObjectLevel highest =
        GameSystem::Level::LevelManager::requireInstance().getCurrentLevel().levelParams.getMaxMergeLevel();
    const auto prefab = MergeObjectProvider::requireInstance().getObjectPrefabOfLevel(highest);
    for (const engine::Ref<engine::PreviewWidget>* preview : {&uiObjectLeft, &uiObjectRight}) {
        (*preview)->setObject(prefab);
        (*preview)->renderNow();
    }
}

void TopLevelMergeDialog::show() {
    // Chosen before the count grows: with a threshold of 2 the first three calls see 0, 1 and 2
    // and offer the plain continue, and the fourth sees 3.
    initForFaultyMergesNumber(faultyMerges, faultyMergeThreshold);
    faultyMerges += 1;
    AnimatedModalWindow::show();
}

void TopLevelMergeDialog::initForFaultyMergesNumber(int merges, int threshold) {
    const bool free = merges <= threshold;
    continueButton->setActive(free);
    continueAfterAdButton->setActive(!free);
    restartButton->setActive(!free);
}

void TopLevelMergeDialog::continueButtonClick() {
    hide();
}

void TopLevelMergeDialog::onBackKey() {
    // The button's own state tells which choice is on offer, so the back key cannot skip the ad.
    if (continueButton->activeSelf()) {
        continueButtonClick();
    }
}

void TopLevelMergeDialog::continueAfterAdButtonClick() {
    Ads::AdPlayer& ads = Ads::AdPlayer::current();
    if (!ads.isInitialized()) {
        return;
    }
    engine::Ref<TopLevelMergeDialog> self(this);
    ads.showRewardedAd([self] {
        // The dialog may be gone by the time the reward arrives.
        if (TopLevelMergeDialog* dialog = self.get()) {
            dialog->hide();
            engine::log::info("Continuing after reward.");
        }
    });
}

void TopLevelMergeDialog::restartLevel() {
    LevelExits::replayLevel(*this);
}

} // namespace Ui::Windows
