#include "Scripts/Ui/Windows/WindowManager.h"

#include "Scripts/GameSystem/Events/LevelEventBus.h"

namespace Ui::Windows {

using GameSystem::Events::LevelEventBus;

void WindowManager::awake() {
    LevelEventBus& bus = LevelEventBus::getInstance();
    listen(bus.onLevelWin, &WindowManager::processLevelWin);
    listen(bus.onNeedsCleanup, &WindowManager::processNeedsCleanup);
    listen(bus.onOutOfEggs, &WindowManager::processOutOfEggs);
    listen(bus.onTimeUp, &WindowManager::processTimeUp);
    listen(bus.onTopLevelMerge, &WindowManager::processTopLevelMerge);
}

void WindowManager::open(const engine::Ref<Modal::AnimatedModalWindow>& window) {
    if (Modal::AnimatedModalWindow* w = window.get()) {
        w->show();
    }
}

void WindowManager::processLevelWin() {
    open(winWindow);
}

void WindowManager::processNeedsCleanup() {
    open(cleanupWindow);
}

void WindowManager::processOutOfEggs() {
    open(outOfEggsWindow);
}

void WindowManager::processTimeUp() {
    open(outOfTImeWindow);
}

void WindowManager::processTopLevelMerge() {
    open(topLevelMergeWindow);
}

} // namespace Ui::Windows
