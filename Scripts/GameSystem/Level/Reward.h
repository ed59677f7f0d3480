#pragma once

#include <cstdint>

namespace GameSystem::Level {

// What a won level (or an activated farm item) pays once the farm applies it.
struct Reward {
    std::int32_t stars = 0;
    std::int32_t coins = 0;
    std::int32_t eggs = 0;
    bool showWishWindowAfterProcessing = true;
};

} // namespace GameSystem::Level
