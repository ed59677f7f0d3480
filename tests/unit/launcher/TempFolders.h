/*
 * Gives the launcher tests a fixture that points the app's config and data folders at a temporary
 * directory and drops the shared store and game data around each test, so that state is rebuilt
 * from those folders.
 */
#pragma once

#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/GameSceneManager.h"

#include "tests/support/TestDir.h"

#include "engine/platform/Files.h"
#include "engine/platform/Network.h"
#include "engine/platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace launcher_tests {

namespace fs = std::filesystem;
using GameSystem::GameSceneManager;

// Config and data folders of their own, so that nothing of the machine's is read or written.
class Folders : public testing::Test {
protected:
    // The paths change first; an instance made from now on reads the new folders.
    void SetUp() override {
        engine::paths::setConfigDir((dir / "config").string());
        engine::paths::setDataDir((dir / "data").string());
        engine::SettingsStore::resetInstance();
        GameSystem::GameDataManager::discardInstance();
    }
    void TearDown() override {
        // The instances go while the paths still lead to the temporary folders.
        engine::SettingsStore::resetInstance();
        GameSystem::GameDataManager::discardInstance();
        engine::paths::setConfigDir("");
        engine::paths::setDataDir("");
        engine::Network::clearOverride();
        GameSceneManager::initializeAdPlayer = nullptr;
    }
    fs::path settingsFile() const { return dir / "config" / "settings.json"; }
    // What a later start of the app would read.
    std::optional<int> stored() const {
        // A second store on the same file bypasses the shared one's memory; no key gives nullopt,
        // which is distinct from a stored 0.
        engine::SettingsStore store(settingsFile());
        if (!store.hasKey("soundOn")) {
            return std::nullopt;
        }
        return store.getInt("soundOn");
    }

    testing_support::TestDir tempDir;
    // Initialised from tempDir, so it must stay declared after it.
    const fs::path dir = tempDir.path();
};

} // namespace launcher_tests
