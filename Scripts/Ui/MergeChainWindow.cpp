/*
 * Fills and opens a window that shows the chain of kinds with the goal marked. showForGoal sets up
 * the previews on its first call; on every call it moves the mark, rewrites the caption and the
 * motion label, and shows the window last, when its contents are ready. toggleMotion flips the
 * reduced-motion setting and rewrites the label from it.
 */
#include "Scripts/Ui/MergeChainWindow.h"

#include "Scripts/MergeObjectProvider.h"
#include "Scripts/Ui/ReducedMotion.h"

#include <string>

namespace Ui {

using GameSystem::MergeObjectLevel;

const char* MergeChainWindow::kindName(MergeObjectLevel kind) {
    static constexpr const char* names[KINDS] = {"egg",  "hatchling", "chicken", "goose",
                                                 "goat", "pig",       "sheep",   "cow"};
    const int index = static_cast<int>(kind);
    // A value outside the table gets a generic word, so the array is not read out of bounds.
    return index >= 0 && index < KINDS ? names[index] : "animal";
}

void MergeChainWindow::showForGoal(MergeObjectLevel goal) {
    marked_ = goal;
    if (!previewsSet_) {
        // The previews render once: the chain never changes within a scene.
        MergeObjectProvider* provider = MergeObjectProvider::getInstance();
        for (int k = 0; k < KINDS && provider; ++k) {
            engine::PreviewWidget* preview = previews[static_cast<std::size_t>(k)].get();
            if (auto animal = provider->objectsPrefabs.tryGet(static_cast<MergeObjectLevel>(k))) {
                preview->setObject(*animal);
                preview->renderNow();
            }
        }
        previewsSet_ = true;
    }
    for (int k = 0; k < KINDS; ++k) {
        marks[static_cast<std::size_t>(k)]->setActive(k == static_cast<int>(goal));
    }
    const int index = static_cast<int>(goal);
    std::string line = "Goal: " + std::string(kindName(goal));
    // Goal 3 gives "Goal: goose = chicken + chicken"; kind 0 has nothing below it, so its caption
    // ends after the name.
    if (index > 0) {
        const char* below = kindName(static_cast<MergeObjectLevel>(index - 1));
        line += std::string(" = ") + below + " + " + below;
    }
    caption->setText(line);
    showMotionSetting();
    show();
}

void MergeChainWindow::toggleMotion() {
    ReducedMotion::set(!ReducedMotion::isOn());
    showMotionSetting();
}

void MergeChainWindow::showMotionSetting() {
    motionLabel->setText(ReducedMotion::isOn() ? "Motion: reduced" : "Motion: full");
}

} // namespace Ui
