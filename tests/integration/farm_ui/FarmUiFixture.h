#pragma once

#include "content/Content.h"

#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/GameSceneManager.h"
#include "Scripts/GameSystem/Level/RewardManager.h"

#include "tests/integration/FreshGame.h"
#include "tests/support/TestDir.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/Input.h"
#include "engine/platform/Resources.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

namespace farm_ui_tests {

// The game's real scenes, headless at a 9:16 screen, on a game state of their own per test; the
// player's taps and typing go through engine::Input as the platform delivers them.
class FarmUiTest : public testing::Test {
protected:
    static constexpr float DT = 1.f / 60.f;
    static constexpr int WIDTH = 1080;
    static constexpr int HEIGHT = 1920;

    void SetUp() override { testing_support::startFreshGame(dir, WIDTH, HEIGHT); }
    void TearDown() override {
        engine::World::reset();
        GameSystem::GameSceneManager::getInstance().resumeGame();
        GameSystem::Level::RewardManager::getInstance().clearLastReward();
        engine::Input::reset();
        engine::SettingsStore::resetInstance();
        GameSystem::GameDataManager::discardInstance();
        engine::paths::setConfigDir("");
        engine::paths::setDataDir("");
        engine::log::setConsole(true);
    }

    static GameSystem::GameDataManager& data() { return GameSystem::GameDataManager::getInstance(); }

    // One frame; `feed` hands the frame's input to the platform.
    static void frame(const std::function<void()>& feed = {}) {
        engine::Input::beginFrame();
        if (feed) {
            feed();
        }
        engine::world().tick(DT);
    }
    static void runFor(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / DT)); i < n; ++i) {
            frame();
        }
    }
    // A finger down and up at a screen point.
    static void tapAt(glm::vec2 point) {
        frame([&] { engine::Input::touchDown(0, point); });
        frame([&] { engine::Input::touchUp(0, point); });
        frame();
    }
    static glm::vec2 centreOf(const engine::Component& c) {
        return c.sceneObject().getComponent<engine::RectTransform>()->screenRect().center();
    }
    // Taps the active, interactable button of that name where a finger reaches it, as a scripted
    // run does; false when there is none a finger could press.
    static bool tapButton(const std::string& name) {
        for (const engine::Button* button : engine::UiEventSystem::findButtons(name)) {
            if (const std::optional<glm::vec2> point = engine::UiEventSystem::reachablePoint(*button)) {
                tapAt(*point);
                return true;
            }
        }
        return false;
    }
    static void type(const std::string& text) {
        frame([&] { engine::Input::textInput(text); });
    }
    static std::string sceneName() { return engine::world().activeScene().name(); }
    // The saved game state, read back from the file.
    static GameSystem::GameDataStructure saved() {
        GameSystem::GameDataManager::discardInstance();
        return GameSystem::GameDataManager::getInstance().stats;
    }

    testing_support::TestDir dir;
};

} // namespace farm_ui_tests
