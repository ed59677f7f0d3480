#pragma once

#include "Scripts/GameSystem/GameDataManager.h"

#include "tests/support/ScopedWorld.h"
#include "tests/support/TestDir.h"

#include "engine/core/Time.h"
#include "engine/platform/Files.h"
#include "engine/platform/Input.h"
#include "engine/platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace hud_tests {

// A fresh world with config and data folders of its own (so no save file or setting of the
// machine is read or written), the default screen and input, and time running.
class HudTest : public testing::Test {
protected:
    void SetUp() override {
        engine::paths::setConfigDir((dir / "config").string());
        engine::paths::setDataDir((dir / "data").string());
        engine::SettingsStore::resetInstance();
        GameSystem::GameDataManager::discardInstance();
        engine::Input::reset();
        engine::Time::setTimeScale(1.f);
    }
    void TearDown() override {
        world.reset();
        engine::Time::setTimeScale(1.f);
        engine::Input::reset();
        engine::SettingsStore::resetInstance();
        GameSystem::GameDataManager::discardInstance();
        engine::paths::setConfigDir("");
        engine::paths::setDataDir("");
    }

    GameSystem::GameDataStructure& stats() { return GameSystem::GameDataManager::getInstance().stats; }
    // One frame of input: the platform's start of frame, the events, then the world's tick.
    template <class Feed> void frame(Feed feed, float delta = 1.f / 60.f) {
        engine::Input::beginFrame();
        feed();
        engine::world().tick(delta);
    }
    void frame(float delta = 1.f / 60.f) {
        frame([] {}, delta);
    }

    testing_support::TestDir tempDir;
    const std::filesystem::path dir = tempDir.path();
    std::optional<testing_support::ScopedWorld> world{std::in_place};
};

} // namespace hud_tests
