#pragma once

#include "Scripts/GameSystem/Level/Level.h"
#include "Scripts/GameSystem/SingletonSceneInstance.h"
#include "Scripts/Utils/SerializableDictionary.h"

#include "engine/platform/Json.h"

#include <glm/vec3.hpp>

#include <string_view>
#include <vector>

namespace engine {
class SceneObject;
}

namespace GameSystem {
class SequencePlayer;
}

namespace GameSystem::Level {

// Holds the level configuration and answers which level is being played (the entry under the
// game state's availableLevel). When the level scene starts it loads the configuration resource
// and, 0.1 s of real time later, places the current level's obstacles and animals as its own
// children. Its scene object carries a sequence player (one is added when the scene gave none).
class LevelManager : public SingletonSceneInstance<LevelManager> {
public:
    static constexpr std::string_view LEVEL_CONFIG_RESOURCE_PATH = "LevelConfigs/levels";
    using Levels = Utils::SerializableDictionary<int, Level>;

    // The scene's own copy of the configuration until loadConfig replaces it. The scene builder
    // fills it (readConfigResource), since components made with the scene read the current level
    // before the load.
    Levels levels;
    // Authoring tools only.
    int selectedIndexInEditor = -1;
    int gameLevelInEditor = -1;
    bool isConfigUpToDate = false;

    // The scene's level manager; std::runtime_error when the scene has none (the search logs
    // why). For the parts of the level that cannot go on without it.
    static LevelManager& requireInstance();

    // The entry under availableLevel (the day's daily level while one is played); std::out_of_range
    // when there is none (after the last configured level, for instance). The reference lasts
    // until the next loadConfig.
    const Level& getCurrentLevel() const;
    // Replaces `levels` with the resource's; a missing or empty resource is logged and the levels
    // held so far stay. A resource that is no valid configuration throws engine::JsonError.
    void loadConfig();

    // Clears the layout, places the level's obstacles and then its animals, and announces the
    // start of the level.
    void applyLevelToScene(const Level& level);
    // Destroys (at the end of the frame) the animals and obstacles of the previous layout, except
    // the animal waiting at the launcher and the scene's own fences and water.
    void clear();

    // The configuration form: a serialisable dictionary from level number to level.
    // engine::JsonError naming `source` and the place for text that is not one.
    static Levels parseConfig(std::string_view text, std::string_view source = LEVEL_CONFIG_RESOURCE_PATH);
    static engine::Json configToJson(const Levels& levels);
    // The packaged configuration, for the scene builder's copy. engine::ResourceError when it is
    // missing, engine::JsonError when it is empty or broken.
    static Levels readConfigResource();

protected:
    void start() override;

private:
    void spawnObstacles(const std::vector<LayoutObstacle>& obstacles);
    void spawnMergeObjects(const std::vector<LayoutMergeObject>& mergeObjects);
    void place(engine::SceneObject& object, glm::vec3 position, glm::vec3 rotation, glm::vec3 scale);
    SequencePlayer& sequencePlayer();
};

} // namespace GameSystem::Level
