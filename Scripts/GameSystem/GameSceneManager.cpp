#include "Scripts/GameSystem/GameSceneManager.h"

#include "Scripts/Ads/AdPlayer.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/SceneNames.h"
#include "Scripts/GameSystem/Settings.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Network.h"

#include <stdexcept>
#include <string>

namespace GameSystem {

std::function<void()> GameSceneManager::initializeAdPlayer = [] { Ads::AdPlayer::current().initialize(); };

GameSceneManager::GameSceneManager() {
    if (engine::Network::internetReachability() != engine::NetworkReachability::NotReachable &&
        initializeAdPlayer) {
        initializeAdPlayer();
    }
}

GameSceneManager::~GameSceneManager() = default;

void GameSceneManager::loadLevelScene() {
    engine::World& world = engine::world();
    world.sceneLoaded.subscribe(this, &GameSceneManager::onGameSceneLoaded);
    try {
        world.loadScene(SceneNames::LEVEL);
    } catch (...) {
        // Left subscribed, the next scene of any kind would save the game state.
        world.sceneLoaded.unsubscribe(this, &GameSceneManager::onGameSceneLoaded);
        throw;
    }
    Settings::getInstance().loadSettings();
    resumeGame();
}

void GameSceneManager::loadFarmScene() {
    try {
        engine::world().loadScene(SceneNames::FARM);
    } catch (const std::invalid_argument& e) {
        // A build without the farm: said once here, and the caller's remaining steps (an ad's
        // bookkeeping after the reward that led here) still run.
        engine::log::error(std::string("Cannot load the farm: ") + e.what());
    }
}

void GameSceneManager::pauseGame() {
    isPaused = true;
    engine::Time::setTimeScale(0.f);
}

void GameSceneManager::resumeGame() {
    isPaused = false;
    engine::Time::setTimeScale(1.f);
}

void GameSceneManager::onGameSceneLoaded(engine::Scene&) {
    engine::world().sceneLoaded.unsubscribe(this, &GameSceneManager::onGameSceneLoaded);
    GameDataManager::getInstance().saveState();
}

} // namespace GameSystem
