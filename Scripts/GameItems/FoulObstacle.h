#pragma once

#include "Scripts/GameItems/Obstacle.h"

namespace GameItems {

// An obstacle that reports every hit as a foul before it does what an obstacle does.
class FoulObstacle : public Obstacle {
public:
    void processObjectKill(MergeObject& mergeObject) override;
};

} // namespace GameItems
