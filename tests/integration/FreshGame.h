#pragma once

#include "content/Content.h"

#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/GameSceneManager.h"
#include "Scripts/GameSystem/Level/RewardManager.h"

#include "tests/support/TestDir.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/Input.h"
#include "engine/platform/Resources.h"
#include "engine/platform/SettingsStore.h"

namespace testing_support {

// The real game's content on an empty world, as a first start on this machine would find it: the
// test's own config and data folders, the packaged assets, no settings, no game state and no reward
// waiting, input at rest on a screen of the given size, and the game running.
inline void startFreshGame(const TestDir& dir, int width, int height) {
    engine::log::setConsole(false);
    engine::World::reset();
    engine::paths::setConfigDir(dir.file("config"));
    engine::paths::setDataDir(dir.file("data"));
    engine::Resources::setAssetsDir("");
    engine::SettingsStore::resetInstance();
    GameSystem::GameDataManager::discardInstance();
    GameSystem::Level::RewardManager::getInstance().clearLastReward();
    engine::Input::reset();
    engine::Input::setScreenSize(width, height);
    GameSystem::GameSceneManager::getInstance().resumeGame();
    registerContent();
}

} // namespace testing_support
