#include "app/barnfling-levels/LevelCheck.h"

#include "content/kit/Paths.h"
#include "content/kit/Lookups.h"
#include "content/kit/Playfield.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <set>

namespace content {

namespace {

using GameSystem::MergeObjectLevel;
using GameSystem::ObstacleObjects;
namespace pf = playfield;

constexpr int KIND_COUNT = static_cast<int>(MergeObjectLevel::cow) + 1;
constexpr int OBSTACLE_COUNT = static_cast<int>(ObstacleObjects::portalOrange) + 1;

bool isPortal(ObstacleObjects kind) {
    return kind == ObstacleObjects::portalBlue || kind == ObstacleObjects::portalOrange;
}

int templatePortalId(ObstacleObjects kind) {
    return kind == ObstacleObjects::portalBlue ? BLUE_PORTAL_ID : ORANGE_PORTAL_ID;
}

std::string vec(glm::vec3 v) {
    char text[64];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", v.x, v.y, v.z);
    return text;
}

void checkLevel(int number, const GameSystem::Level::Level& level, std::vector<std::string>& problems) {
    const std::string at = "level " + std::to_string(number) + ": ";
    const auto& goals = level.levelParams.levelGoals;
    if (goals.empty()) {
        problems.push_back(at + "no goals, so it can never be won");
    }
    std::set<int> goalKinds;
    for (std::size_t i = 0; i < goals.size(); ++i) {
        const int kind = static_cast<int>(goals[i].mergeObjectLevel);
        const std::string goal = at + "goal " + std::to_string(i) + ": ";
        if (kind < 0 || kind >= KIND_COUNT) {
            problems.push_back(goal + "unknown animal kind " + std::to_string(kind));
        }
        if (!goalKinds.insert(kind).second) {
            problems.push_back(goal + "a second goal for kind " + std::to_string(kind));
        }
        if (goals[i].expectedCount < 1) {
            problems.push_back(goal + "expects " + std::to_string(goals[i].expectedCount) + " animals");
        }
        if (goals[i].actualCount < 0) {
            problems.push_back(goal + "starts from a negative count");
        }
    }

    for (std::size_t i = 0; i < level.mergeObjects.size(); ++i) {
        const auto& record = level.mergeObjects[i];
        const int kind = static_cast<int>(record.mergeObjectId);
        const std::string animal = at + "animal " + std::to_string(i) + ": ";
        if (kind < 0 || kind >= KIND_COUNT) {
            problems.push_back(animal + "unknown animal kind " + std::to_string(kind));
            continue;
        }
        const float r = animalTraits(record.mergeObjectId).radius * std::max(record.scale.x, record.scale.z);
        const glm::vec3 p = record.position;
        if (std::abs(p.x) + r > pf::HALF_WIDTH || p.z - r < -pf::HALF_DEPTH || p.z + r > pf::WATER_NEAR_Z) {
            problems.push_back(animal + "at " + vec(p) + " is not on the dry playfield");
        }
        if (std::abs(p.y - pf::PLAY_HEIGHT) > 1e-4f) {
            problems.push_back(animal + "at " + vec(p) + " is not at the playing height " +
                               std::to_string(pf::PLAY_HEIGHT));
        }
        if (glm::distance(p, pf::LAUNCHER_POSITION) < pf::CLEANING_RANGE + r) {
            problems.push_back(animal + "at " + vec(p) + " stands in the launcher's gate");
        }
    }

    std::vector<const GameSystem::Level::LayoutObstacle*> portals;
    for (std::size_t i = 0; i < level.obstacles.size(); ++i) {
        const auto& record = level.obstacles[i];
        const int kind = static_cast<int>(record.obstacleId);
        if (kind < 0 || kind >= OBSTACLE_COUNT) {
            problems.push_back(at + "obstacle " + std::to_string(i) + ": unknown obstacle kind " +
                               std::to_string(kind));
        } else if (isPortal(record.obstacleId)) {
            portals.push_back(&record);
        }
    }
    std::set<int> portalIds;
    for (const auto* portal : portals) {
        const std::string name = at + obstacleTemplatePath(portal->obstacleId) + ": ";
        const int expected = templatePortalId(portal->obstacleId);
        if (portal->layoutPortal.portalId != expected) {
            problems.push_back(name + "portal id " + std::to_string(portal->layoutPortal.portalId) +
                               ", but the template registers under " + std::to_string(expected));
        }
        if (!portalIds.insert(portal->layoutPortal.portalId).second) {
            problems.push_back(name + "a second portal with id " +
                               std::to_string(portal->layoutPortal.portalId));
        }
    }
    for (const auto* portal : portals) {
        const int linked = portal->layoutPortal.linkedPortalId;
        const bool found = std::any_of(portals.begin(), portals.end(), [&](const auto* other) {
            return other != portal && other->layoutPortal.portalId == linked;
        });
        if (!found) {
            problems.push_back(at + obstacleTemplatePath(portal->obstacleId) + ": linked to " +
                               std::to_string(linked) + ", which no other portal of the level has");
        }
    }
}

} // namespace

std::vector<std::string> checkLevels(const GameSystem::Level::LevelManager::Levels& levels) {
    std::vector<std::string> problems;
    if (levels.empty()) {
        problems.push_back("no levels at all");
    }
    for (int n = 0; n < static_cast<int>(levels.size()); ++n) {
        if (!levels.contains(n)) {
            problems.push_back("level " + std::to_string(n) +
                               ": missing, so the levels after it cannot be reached");
        }
    }
    for (const auto& [number, level] : levels) {
        if (number < 0) {
            problems.push_back("level " + std::to_string(number) +
                               ": a negative level number is never played");
        }
        checkLevel(number, level, problems);
    }
    return problems;
}

} // namespace content
