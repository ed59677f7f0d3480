#pragma once

#include "Scripts/GameSystem/SingletonBase.h"

#include <functional>

namespace engine {
class Scene;
}

namespace GameSystem {

// Moves between the farm and the level scene and owns the game's pause (time scale 0).
class GameSceneManager : public SingletonBase<GameSceneManager> {
public:
    // How the scene manager starts the rewarded-ad player when it is first used with a network:
    // the current ad player's initialize(). Tests put their own in; while it is empty nothing is
    // initialised.
    static std::function<void()> initializeAdPlayer;

    // Saves the game state once the level scene has loaded; reloads the sound setting; unpauses.
    void loadLevelScene();
    // Leaves the pause and the game state as they are.
    void loadFarmScene();

    void pauseGame();
    void resumeGame();
    bool isGamePaused() const { return isPaused; }

protected:
    GameSceneManager();
    ~GameSceneManager();

private:
    void onGameSceneLoaded(engine::Scene& scene);

    bool isPaused = false;
};

} // namespace GameSystem
