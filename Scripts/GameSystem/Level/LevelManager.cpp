/*
 * Reads the level configuration, chooses the level to play and builds its layout as children of
 * the manager's own scene object. Starting the scene schedules this for a moment later: load the
 * configuration, look up the level, clear the old layout, place obstacles and then animals, and
 * announce the start. A daily level in play takes the place of the numbered one from the
 * configuration. Placing relies on the obstacle and animal providers being in the scene whenever
 * the layout needs them.
 */
#include "Scripts/GameSystem/Level/LevelManager.h"

#include "Scripts/GameItems/MergeObject.h"
#include "Scripts/GameItems/Obstacle.h"
#include "Scripts/GameItems/Portal.h"
#include "Scripts/GameSystem/Daily/DailyLevel.h"
#include "Scripts/GameSystem/Events/LevelEventBus.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/Level/RewardManager.h"
#include "Scripts/GameSystem/MethodSequence.h"
#include "Scripts/GameSystem/SequencePlayer.h"
#include "Scripts/MergeObjectProvider.h"
#include "Scripts/ObstacleProvider.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Resources.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace GameSystem::Level {

// For callers that cannot go on without a manager: they get an exception instead of a null to
// test.
LevelManager& LevelManager::requireInstance() {
    LevelManager* manager = getInstance();
    if (!manager) {
        throw std::runtime_error("The level scene has no level manager");
    }
    return *manager;
}

// The reference points at the daily level or into `levels`, so it must not be kept across
// loadConfig, which replaces that table.
const Level& LevelManager::getCurrentLevel() const {
    // Asked first, so a daily level plays even when the configuration has no entry for the
    // player's available level.
    if (const Level* daily = Daily::DailyLevel::getInstance().playingLevel()) {
        return *daily;
    }
    const int number = GameDataManager::getInstance().stats.availableLevel;
    const Level* level = levels.tryGet(number);
    if (!level) {
        throw std::out_of_range("The given key '" + std::to_string(number) +
                                "' was not present in the dictionary (no level " + std::to_string(number) +
                                " in the level configuration)");
    }
    return *level;
}

// `source` starts the path that errors report, and each level is read with the path of its own
// entry.
LevelManager::Levels LevelManager::parseConfig(std::string_view text, std::string_view source) {
    const engine::Json json = engine::parseJson(text, source);
    return Levels::fromJson(json, source, [](const engine::Json& value, const std::string& where) {
        return Level::fromJson(value, where);
    });
}

engine::Json LevelManager::configToJson(const Levels& levels) {
    return levels.toJson([](const Level& level) { return level.toJson(); });
}

// Hands the table back and leaves `levels` untouched, unlike loadConfig.
LevelManager::Levels LevelManager::readConfigResource() {
    const std::string text = engine::Resources::loadText(LEVEL_CONFIG_RESOURCE_PATH);
    return parseConfig(text);
}

void LevelManager::loadConfig() {
    const std::optional<std::string> text = engine::Resources::tryLoadText(LEVEL_CONFIG_RESOURCE_PATH);
    // A missing or empty file is only logged and `levels` stays as it was; a numbered level absent
    // from it then fails in getCurrentLevel.
    if (!text || text->empty()) {
        engine::log::error("Configuration file not found at runtime: " +
                           std::string(LEVEL_CONFIG_RESOURCE_PATH));
        return;
    }
    // Parsing finishes before the assignment, so a malformed file throws and the previous table
    // survives.
    levels = parseConfig(*text);
    engine::log::info("Level configuration loaded.");
}

SequencePlayer& LevelManager::sequencePlayer() {
    return sceneObject().getOrAddComponent<SequencePlayer>();
}

void LevelManager::start() {
    // Done at once, not in the delayed step, so the old reward is already gone while the layout is
    // still awaited.
    RewardManager::getInstance().clearLastReward();
    MethodSequence sequence;
    // The step runs later, when the manager may have been destroyed; the reference is tested then,
    // where a captured `this` could dangle.
    engine::Ref<LevelManager> self(this);
    // Real time: the layout comes 0.1 s after the scene starts even if a window pauses the game.
    sequence.addMethod(0.1f, 0.f, [self] {
        if (LevelManager* manager = self.get()) {
            // Loading has to come first, because getCurrentLevel looks numbered levels up in the
            // table it fills.
            manager->loadConfig();
            manager->applyLevelToScene(manager->getCurrentLevel());
        }
    });
    sequencePlayer().playSequence(sequence);
}

void LevelManager::applyLevelToScene(const Level& level) {
    // A copy: the placed components may read the configuration while the layout is placed.
    const Level layout = level;
    // Clearing must precede spawning: the new objects become children of the manager too, and
    // clear would pick them up with the old ones.
    clear();
    spawnObstacles(layout.obstacles);
    spawnMergeObjects(layout.mergeObjects);
    // Raised last, so listeners find the whole layout in place; if placing throws, the level is
    // never announced as started.
    Events::LevelEventBus::getInstance().triggerLevelStarted();
}

void LevelManager::clear() {
    for (GameItems::MergeObject* mergeObject : getComponentsInChildren<GameItems::MergeObject>(false)) {
        // The animal waiting at the spawner is not part of the layout and survives the change of
        // level.
        if (!mergeObject->isAtSpawner) {
            engine::destroy(mergeObject->sceneObject());
        }
    }
    // Fences and water belong to the playfield itself.
    for (GameItems::Obstacle* obstacle : getComponentsInChildren<GameItems::Obstacle>(false)) {
        if (obstacle->obstacleObjectId != ObstacleObjects::fence &&
            obstacle->obstacleObjectId != ObstacleObjects::water) {
            engine::destroy(obstacle->sceneObject());
        }
    }
}

void LevelManager::place(engine::SceneObject& object, glm::vec3 position, glm::vec3 rotation,
                         glm::vec3 scale) {
    engine::Transform& placed = object.transform();
    placed.setPosition(position);
    placed.setRotation(engine::quatFromEuler(rotation));
    // The scale is relative to the parent: under a manager scaled by 2, a record's 1.5 shows as 3.
    placed.setLocalScale(scale);
}

void LevelManager::spawnObstacles(const std::vector<LayoutObstacle>& obstacles) {
    ObstacleProvider* provider = ObstacleProvider::getInstance();
    // A level without obstacles needs no provider: the loop below then never touches the null
    // pointer.
    if (!provider && !obstacles.empty()) {
        throw std::runtime_error("The level scene has no obstacle provider");
    }
    for (const LayoutObstacle& record : obstacles) {
        const std::shared_ptr<engine::ObjectTemplate> prefab = provider->getObstaclePrefab(record.obstacleId);
        // Parented to the manager, which is how clear finds the object again.
        engine::SceneObject& object = engine::instantiate(*prefab, &sceneObject());
        place(object, record.position, record.rotation, record.scale);
        // The ids are copied for portals only. A pair refers to each other crosswise: one with id
        // 1 and link 2, the other with id 2 and link 1.
        if (record.obstacleId == ObstacleObjects::portalBlue ||
            record.obstacleId == ObstacleObjects::portalOrange) {
            // The portal stays registered under the key it took when it was made.
            if (auto* portal = object.getComponent<GameItems::Portal>()) {
                portal->portalId = record.layoutPortal.portalId;
                portal->linkedPortalId = record.layoutPortal.linkedPortalId;
            }
        }
    }
}

void LevelManager::spawnMergeObjects(const std::vector<LayoutMergeObject>& mergeObjects) {
    // Leaves before the provider is required, so a layout with no animals also works in a scene
    // without one.
    if (mergeObjects.empty()) {
        return;
    }
    const MergeObjectProvider& provider = MergeObjectProvider::requireInstance();
    for (const LayoutMergeObject& record : mergeObjects) {
        const std::shared_ptr<engine::ObjectTemplate> prefab =
            provider.getObjectPrefabOfLevel(record.mergeObjectId);
        engine::SceneObject& object = engine::instantiate(*prefab, &sceneObject());
        place(object, record.position, record.rotation, record.scale);
        if (auto* mergeObject = object.getComponent<GameItems::MergeObject>()) {
            // Set for each animal from its record, replacing whatever the prefab carries.
            mergeObject->isDeployed = record.isDeployed;
        }
        // At rest but moved by physics from the start: a kick shoves it, and two of a kind pushed
        // together merge. Only the animal waiting at the launcher is held still.
        if (auto* body = object.getComponent<engine::Rigidbody>()) {
            body->setIsKinematic(false);
        }
    }
}

} // namespace GameSystem::Level
