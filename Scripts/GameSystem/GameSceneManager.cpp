#include "Scripts/GameSystem/GameSceneManager.h"

#include "Scripts/Ads/AdPlayer.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/Settings.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Network.h"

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
        world.loadScene(LEVEL_SCENE);
    } catch (...) {
        // Left subscribed, the next scene of any kind would save the game state.
        world.sceneLoaded.unsubscribe(this, &GameSceneManager::onGameSceneLoaded);
        throw;
    }
    Settings::getInstance().loadSettings();
    resumeGame();
}

void GameSceneManager::loadFarmScene() {
    engine::world().loadScene(FARM_SCENE);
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
