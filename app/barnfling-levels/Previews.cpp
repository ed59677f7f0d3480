/*
 * Draws each level's opening state into a PNG by loading the real level scene into one window,
 * level after level. For each level the world, input, settings and game data start afresh, the
 * scene is ticked while paused until its layout stands, the portal links are added and the window
 * is saved. The video driver has to be settled before the window is made, which is why both public
 * functions choose it first.
 */
#include "app/barnfling-levels/Previews.h"

#include "Scripts/GameItems/Portal.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/GameSceneManager.h"
#include "Scripts/GameSystem/SceneNames.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Window.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace content {

namespace {

constexpr float FRAME = 1.f / 60.f;

// An empty variable counts as unset. The choice is written to the environment, so a second call
// finds it there and keeps it.
void chooseDriver() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked) {
        return;
    }
    const char* display = std::getenv("DISPLAY");
    setenv("SDL_VIDEODRIVER", display && *display ? "x11" : "offscreen", 1);
}

// A white line from each portal to its partner, a little above the ground.
void drawPortalLinks() {
    std::set<std::pair<const GameItems::Portal*, const GameItems::Portal*>> drawn;
    for (GameItems::Portal* portal : engine::findObjectsOfType<GameItems::Portal>(false)) {
        const GameItems::Portal* partner = portal->getLinkedPortal();
        // A pair linked both ways is met twice. After A to B is stored, B looks up {A, B}, finds
        // it and is skipped, so each such pair gets one line. A portal without a partner, or
        // linked to itself, gets none.
        if (!partner || partner == portal || drawn.contains({partner, portal})) {
            continue;
        }
        drawn.insert({portal, partner});
        engine::SceneObject& link = engine::createObject("PortalLink");
        auto& line = link.addComponent<engine::LineRenderer>();
        const glm::vec3 lift{0.f, 0.2f, 0.f};
        line.setPositions({portal->transform().position() + lift, partner->transform().position() + lift});
        line.setWidth(0.12f);
        line.startColor = engine::Color(1.f, 1.f, 1.f, 0.85f);
        line.endColor = engine::Color(1.f, 1.f, 1.f, 0.85f);
    }
}

} // namespace

std::optional<std::string> previewDisplayProblem() {
    chooseDriver();
    return engine::Window::displayProblem();
}

int writePreviews(const GameSystem::Level::LevelManager::Levels& levels, const std::string& dir) {
    chooseDriver();
    std::filesystem::create_directories(dir);
    engine::WindowOptions options;
    options.width = 540;
    options.height = 960;
    options.vsync = false;
    options.title = "Level previews";
    options.beginInputFrame = true;
    engine::Window window(options);
    int written = 0;
    for (const auto& [number, level] : levels) {
        engine::World::reset();
        engine::Input::reset();
        const glm::ivec2 size = window.drawableSize();
        engine::Input::setScreenSize(size.x, size.y);
        engine::SettingsStore::resetInstance();
        // Discarded before the next getInstance, so that no level's picture carries over game
        // state from the one before.
        GameSystem::GameDataManager::discardInstance();
        GameSystem::GameDataManager::getInstance().enableLevel(number);
        window.attach();
        engine::world().loadSceneNow(GameSystem::SceneNames::LEVEL);
        // Paused, so that the timer shows the level's whole time; the layout comes in real time.
        GameSystem::GameSceneManager::getInstance().pauseGame();
        // The layout comes 0.1 s after the start; the camera fits itself in the first frames.
        for (int i = 0; i < 15; ++i) {
            engine::world().tick(FRAME);
        }
        // The portals must be in place before they can be linked, and one more tick runs with the
        // new lines before the picture is saved.
        drawPortalLinks();
        engine::world().tick(FRAME);
        char name[32];
        // Two digits at least: level 7 gives level-07.png, level 123 gives level-123.png.
        std::snprintf(name, sizeof name, "level-%02d.png", number);
        window.saveScreenshot((std::filesystem::path(dir) / name).string());
        ++written;
    }
    engine::World::reset();
    // Undoes the pause set for each level, so that it does not outlast the previews.
    GameSystem::GameSceneManager::getInstance().resumeGame();
    return written;
}

} // namespace content
