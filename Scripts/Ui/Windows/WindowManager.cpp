#include "Scripts/Ui/Windows/WindowManager.h"

#include "Scripts/GameSystem/Events/LevelEventBus.h"
#include "Scripts/GameSystem/GameProcessor.h"

#include "engine/core/World.h"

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
    window->show();
}

void WindowManager::processLevelWin() {
    open(winWindow);
}

// Once the goals are complete the level is won: what the animals still do in the moments before
// the win window (a crowded gate, a merge of the best two) asks nothing of the player.
bool WindowManager::levelWon() {
    const GameSystem::GameProcessor* processor = engine::findObjectOfType<GameSystem::GameProcessor>(true);
    return processor && processor->isLevelWon();
}

void WindowManager::processNeedsCleanup() {
    if (!levelWon()) {
        open(cleanupWindow);
    }
}

void WindowManager::processOutOfEggs() {
    if (!levelWon()) {
        open(outOfEggsWindow);
    }
}

void WindowManager::processTimeUp() {
    if (!levelWon()) {
        open(outOfTImeWindow);
    }
}

void WindowManager::processTopLevelMerge() {
    if (!levelWon()) {
        open(topLevelMergeWindow);
    }
}

} // namespace Ui::Windows
