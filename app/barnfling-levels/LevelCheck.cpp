/*
 * Turns a parsed set of levels into plain lines of text, one for each thing found wrong, and
 * changes nothing in the levels. checkLevels looks at the level numbers first, then hands each
 * level to checkLevel, which collects its lines in a list of its own so that they can be capped.
 * Within a level the order matters: obstacles are measured before animals, because the animal
 * checks read the footprints the obstacle loop leaves behind, and portals are gathered before
 * their links are followed. A record with numbers out of range is reported and then left out of
 * the later geometry, so one typo does not set off a string of overlap lines.
 */
#include "app/barnfling-levels/LevelCheck.h"

#include "app/barnfling-levels/FieldShapes.h"

#include "Scripts/GameSystem/Level/LevelJson.h"

#include "content/kit/Lookups.h"
#include "content/kit/Paths.h"
#include "content/kit/Playfield.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <iterator>
#include <set>

namespace content {

namespace {

using GameSystem::MergeObjectLevel;
using GameSystem::ObstacleObjects;
namespace pf = playfield;

// Both counts hold only while cow and portalOrange are the last enumerators and the values run
// from 0 without a gap. A kind added after them is reported as unknown until its count is moved
// on.
constexpr int KIND_COUNT = static_cast<int>(MergeObjectLevel::cow) + 1;
constexpr int OBSTACLE_COUNT = static_cast<int>(ObstacleObjects::portalOrange) + 1;
// A day: a casual level is never that long, and a float counting down in fixed steps from far
// beyond it stalls (past 2^19 s a step of 0.02 s no longer changes the value).
constexpr int MAX_LEVEL_TIME = 86400;

bool isPortal(ObstacleObjects kind) {
    return kind == ObstacleObjects::portalBlue || kind == ObstacleObjects::portalOrange;
}

// Whatever is not the blue portal gets the orange id, so call this only for kinds isPortal
// accepts.
int templatePortalId(ObstacleObjects kind) {
    return kind == ObstacleObjects::portalBlue ? BLUE_PORTAL_ID : ORANGE_PORTAL_ID;
}

// Sane ranges of a layout's numbers: a designer's typo, not a design, lies beyond them.
constexpr float MAX_ANGLE = 360.f;
constexpr float MAX_ANIMAL_SCALE = 3.f;
// A positive lower bound makes the scale check refuse 0 and negative scales, and a bound below 1
// keeps an unscaled animal allowed.
static_assert(MIN_ANIMAL_SCALE > 0.f && MIN_ANIMAL_SCALE < 1.f);
constexpr float MAX_OBSTACLE_SCALE = 12.f;
// Obstacles may lean into the fences, not stand beyond them.
constexpr float OBSTACLE_MARGIN = 1.f;

// Every component finite (as the reader demands) and within [lo, hi]; names the first that is not.
bool checkVec(glm::vec3 v, float lo, float hi, const std::string& where, const char* what,
              std::vector<std::string>& problems) {
    const char* axes[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        const std::string field = std::string(what) + "." + axes[i];
        // Finiteness is tested before the range because NaN compares false with both bounds and
        // would pass the test below.
        if (!GameSystem::Level::json::isFiniteFloat(v[i])) {
            problems.push_back(GameSystem::Level::json::notFiniteMessage(where + field, v[i]));
            return false;
        }
        if (v[i] < lo || v[i] > hi) {
            char text[96];
            std::snprintf(text, sizeof text, "%g is outside %g .. %g", v[i], lo, hi);
            problems.push_back(where + field + ": " + text);
            return false;
        }
    }
    return true;
}

std::string vec(glm::vec3 v) {
    char text[64];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", v.x, v.y, v.z);
    return text;
}

// Appends to `problems` in a fixed order: goals, time limit, obstacles, animals, portals. The
// caller keeps the first lines, so in a badly broken level the portal lines are the first to be
// cut.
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
        // The guard on expectedCount avoids a second line for the same mistake: a goal of 0
        // animals with 0 counted is told by "expects 0 animals" and not also as already met.
        if (goals[i].expectedCount >= 1 && goals[i].actualCount >= goals[i].expectedCount) {
            problems.push_back(goal + "already met at the start (" + std::to_string(goals[i].actualCount) +
                               " of " + std::to_string(goals[i].expectedCount) + ")");
        }
    }
    if (!goals.empty() && level.levelParams.getMaxMergeLevel() == MergeObjectLevel::egg) {
        // Every merge then gives an egg, and a merge that gives an egg never completes the goals.
        problems.push_back(at + "its highest goal is egg, so it can never be won");
    }
    if (level.levelParams.levelMaxTime > MAX_LEVEL_TIME) {
        problems.push_back(at + "time limit " + std::to_string(level.levelParams.levelMaxTime) +
                           " s is more than the timer counts down (at most " +
                           std::to_string(MAX_LEVEL_TIME) + " s)");
    }

    // Footprints of the obstacles whose numbers are sane, for the overlap checks below.
    std::vector<std::pair<std::size_t, field::Footprint>> footprints;
    for (std::size_t i = 0; i < level.obstacles.size(); ++i) {
        const auto& record = level.obstacles[i];
        const int kind = static_cast<int>(record.obstacleId);
        const std::string obstacle = at + "obstacle " + std::to_string(i) + ": ";
        // The kind is tested before the record is used any further, so the footprint and name
        // lookups below get known kinds only.
        if (kind < 0 || kind >= OBSTACLE_COUNT) {
            continue; // named below
        }
        // The obstacle's position is held against this reach, not the edge of its footprint, so a
        // long obstacle may stick out further than the margin.
        const glm::vec3 reach{pf::HALF_WIDTH + OBSTACLE_MARGIN, 1e4f, pf::HALF_DEPTH + OBSTACLE_MARGIN};
        // The || stops at the first bad vector, so a record gives at most one line here. The wide
        // position limits catch wild numbers; the fences are tested next. The lower scale limit
        // refuses 0 and mirrored (negative) scales.
        if (!checkVec(record.position, -1e4f, 1e4f, obstacle, "position", problems) ||
            !checkVec(record.rotation, -MAX_ANGLE, MAX_ANGLE, obstacle, "rotation", problems) ||
            !checkVec(record.scale, 1e-3f, MAX_OBSTACLE_SCALE, obstacle, "scale", problems)) {
            continue;
        }
        if (std::abs(record.position.x) > reach.x || std::abs(record.position.z) > reach.z) {
            problems.push_back(obstacle + "at " + vec(record.position) + " is beyond the fences");
            continue;
        }
        // Of the rotation only the yaw shapes the footprint; a tilt about x or z is range-checked
        // above but has no effect here.
        const field::Footprint f =
            field::obstacleFootprint(record.obstacleId, record.position, record.rotation.y, record.scale);
        // distanceTo gives 0 inside a footprint, so an obstacle lying right over the launcher is
        // caught as well as one near it. Triggers such as water and portals count like solid
        // obstacles.
        if (f.distanceTo(field::planar(pf::LAUNCHER_POSITION)) < pf::CLEANING_RANGE) {
            problems.push_back(obstacle + obstacleObjectsName(record.obstacleId) + " at " +
                               vec(record.position) + " covers the launcher or its gate");
        }
        // The obstacle's index is stored with its footprint because skipped records leave gaps: if
        // obstacle 0 was refused, the first entry here is obstacle 1.
        footprints.emplace_back(i, f);
    }

    struct Placed {
        std::size_t index;
        glm::vec2 at;
        float radius;
    };
    std::vector<Placed> placed;
    for (std::size_t i = 0; i < level.mergeObjects.size(); ++i) {
        const auto& record = level.mergeObjects[i];
        const int kind = static_cast<int>(record.mergeObjectId);
        const std::string animal = at + "animal " + std::to_string(i) + ": ";
        if (kind < 0 || kind >= KIND_COUNT) {
            problems.push_back(animal + "unknown animal kind " + std::to_string(kind));
            continue;
        }
        if (!checkVec(record.position, -1e4f, 1e4f, animal, "position", problems) ||
            !checkVec(record.rotation, -MAX_ANGLE, MAX_ANGLE, animal, "rotation", problems) ||
            !checkVec(record.scale, MIN_ANIMAL_SCALE, MAX_ANIMAL_SCALE, animal, "scale", problems)) {
            continue;
        }
        // The larger horizontal scale gives a circle that covers a stretched animal; height does
        // not count. A scale of (1, 3, 1.5) makes the radius 1.5 times the kind's own.
        const float r = animalTraits(record.mergeObjectId).radius * std::max(record.scale.x, record.scale.z);
        const glm::vec3 p = record.position;
        // The whole circle must fit, not just the centre, and on the +Z side the limit is the
        // water's near edge. An animal that fails is not added to `placed`, so later animals are
        // not compared with it.
        if (std::abs(p.x) + r > pf::HALF_WIDTH || p.z - r < -pf::HALF_DEPTH || p.z + r > pf::WATER_NEAR_Z) {
            problems.push_back(animal + "at " + vec(p) + " is not on the dry playfield");
            continue;
        }
        // A wrong height is reported without leaving the loop, since the overlap checks below work
        // in the plane and still mean something.
        if (std::abs(p.y - pf::PLAY_HEIGHT) > 1e-4f) {
            problems.push_back(animal + "at " + vec(p) + " is not at the playing height " +
                               std::to_string(pf::PLAY_HEIGHT));
        }
        if (glm::distance(p, pf::LAUNCHER_POSITION) < pf::CLEANING_RANGE + r) {
            problems.push_back(animal + "at " + vec(p) + " stands in the launcher's gate");
        }
        // The first overlap of each is named: a heap of animals on one spot is one line an animal,
        // not one a pair.
        const glm::vec2 q = field::planar(p);
        // `placed` holds earlier animals only, so an animal is never compared with itself and a
        // pair is named once, by the later one. Three animals on one spot give two lines, both
        // naming the first. Circles that just touch do not overlap: two radii of 0.5 collide at
        // distance 0.9 but not at 1.
        const auto other = std::find_if(placed.begin(), placed.end(), [&](const Placed& o) {
            return glm::distance(q, o.at) < r + o.radius;
        });
        if (other != placed.end()) {
            problems.push_back(animal + "at " + vec(p) + " overlaps animal " + std::to_string(other->index));
        }
        const auto hit = std::find_if(footprints.begin(), footprints.end(), [&](const auto& footprint) {
            return footprint.second.distanceTo(q) < r;
        });
        if (hit != footprints.end()) {
            problems.push_back(animal + "at " + vec(p) + " overlaps obstacle " + std::to_string(hit->first) +
                               " (" + obstacleObjectsName(level.obstacles[hit->first].obstacleId) + ")");
        }
        // An animal that overlaps is still added, so that later ones are compared with it too.
        placed.push_back({i, q, r});
    }

    // These point into level.obstacles, which stays unchanged for the whole check. The list is
    // built from the records rather than the footprints, so a portal with a bad position still
    // counts as a partner.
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
        // Duplicates are judged by the id the layout gives, not the template's, so a wrong id that
        // also clashes gets both lines.
        if (!portalIds.insert(portal->layoutPortal.portalId).second) {
            problems.push_back(name + "a second portal with id " +
                               std::to_string(portal->layoutPortal.portalId));
        }
    }
    for (const auto* portal : portals) {
        const int linked = portal->layoutPortal.linkedPortalId;
        // Comparing addresses keeps a portal from being its own partner. With ids 1 and 2, links
        // to 2 and 1 pass; if both link to 1, the first is reported and the second is fine. A link
        // need not be returned.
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
    // With as many levels as numbers tried, a gap shows up as at least one missing number. Levels
    // 0, 1 and 5 try 0 to 2 and name 2; 3 and 4 are not named.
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
        std::vector<std::string> found;
        checkLevel(number, level, found);
        // A level broken all over is told by its first lines; the rest would bury the other levels.
        const std::size_t shown = std::min(found.size(), MAX_PROBLEMS_PER_LEVEL);
        // Moving the strings out leaves the size of `found` as it was, so the count below is still
        // right: 25 problems give 20 lines and "5 more problems".
        problems.insert(problems.end(), std::make_move_iterator(found.begin()),
                        std::make_move_iterator(found.begin() + static_cast<std::ptrdiff_t>(shown)));
        if (found.size() > shown) {
            problems.push_back("level " + std::to_string(number) + ": " +
                               std::to_string(found.size() - shown) + " more problems");
        }
    }
    return problems;
}

} // namespace content
