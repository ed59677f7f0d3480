#pragma once

#include <string>

namespace GameSystem {

// The kind of an obstacle; stored as its int value in level files.
enum class ObstacleObjects : int {
    anvil = 0,
    barrel = 1,
    haystack = 2,
    tire = 3,
    log = 4,
    wateringPot = 5,
    fence = 6,
    water = 7,
    portalBlue = 8,
    portalOrange = 9,
};

// The kind's own name ("haystack"); a value outside the enumeration is written as its number.
inline std::string obstacleObjectsName(ObstacleObjects kind) {
    switch (kind) {
    case ObstacleObjects::anvil:
        return "anvil";
    case ObstacleObjects::barrel:
        return "barrel";
    case ObstacleObjects::haystack:
        return "haystack";
    case ObstacleObjects::tire:
        return "tire";
    case ObstacleObjects::log:
        return "log";
    case ObstacleObjects::wateringPot:
        return "wateringPot";
    case ObstacleObjects::fence:
        return "fence";
    case ObstacleObjects::water:
        return "water";
    case ObstacleObjects::portalBlue:
        return "portalBlue";
    case ObstacleObjects::portalOrange:
        return "portalOrange";
    }
    return std::to_string(static_cast<int>(kind));
}

} // namespace GameSystem
