#pragma once

#include "Scripts/GameItems/Obstacle.h"

namespace GameItems {

// An obstacle that reports every hit as a foul before it does what an obstacle does.
class FoulObstacle : public Obstacle {
public:
    void processObjectKill(MergeObject& mergeObject) override;

    // Where the animal of the latest foul was (world space), set before the foul event is
    // raised, so that its handlers can say so on the spot.
    static glm::vec3 lastFoulPoint() { return lastFoulPoint_; }

private:
    static inline glm::vec3 lastFoulPoint_{0.f};
};

} // namespace GameItems
