#pragma once

// The level scene of the unit tests, with what real play adds: obstacles and portals from
// templates, and the real launcher with its touch controller.

#include "tests/unit/level_rules/LevelScene.h"

#include "Scripts/GameItems/LauncherController.h"
#include "Scripts/GameItems/Obstacle.h"
#include "Scripts/GameItems/Portal.h"
#include "Scripts/GameSystem/TouchController.h"

#include "engine/physics/Collider.h"

namespace level_tests {

using GameItems::Obstacle;
using GameItems::Portal;

class PlayfieldTest : public LevelTest {
protected:
    std::shared_ptr<engine::ObjectTemplate> obstacleTemplate(ObstacleObjects kind) {
        auto obstacle = std::make_shared<engine::ObjectTemplate>();
        obstacle->name = "Obstacle" + std::to_string(static_cast<int>(kind));
        obstacle->build = [kind](engine::SceneObject& root) {
            root.addComponent<engine::BoxCollider>();
            root.addComponent<Obstacle>().obstacleObjectId = kind;
            if (kind == ObstacleObjects::portalBlue || kind == ObstacleObjects::portalOrange) {
                root.addComponent<Portal>();
            }
        };
        return obstacle;
    }

    ObstacleProvider& makeObstacleProvider() {
        auto& provider = engine::createObject("ObstacleProvider").addComponent<ObstacleProvider>();
        for (int kind = 0; kind <= 9; ++kind) {
            provider.objectsPrefabs.add(static_cast<ObstacleObjects>(kind),
                                        obstacleTemplate(static_cast<ObstacleObjects>(kind)));
        }
        return provider;
    }

    // An obstacle standing in the scene under the level manager, as the scene's own or as one
    // left by an earlier layout.
    Obstacle& standingObstacle(ObstacleObjects kind, glm::vec3 position) {
        engine::SceneObject& object =
            engine::instantiate(*obstacleTemplate(kind), position, glm::quat(1.f, 0.f, 0.f, 0.f),
                                &LevelManager::getInstance()->sceneObject());
        return *object.getComponent<Obstacle>();
    }

    // The real launcher at the bottom of the playfield; it spawns its first animal at once.
    GameItems::LauncherController& makeLauncher(glm::vec3 position = {0.f, 0.5f, -8.f}) {
        GameSystem::TouchController::registerTemplate();
        engine::SceneObject& object = engine::createObject("Launcher");
        object.setActive(false);
        object.transform().setPosition(position);
        object.addComponent<engine::AudioSource>().setPlayOnAwake(false);
        auto& launcher = object.addComponent<GameItems::LauncherController>();
        object.setActive(true);
        return launcher;
    }
};

} // namespace level_tests
