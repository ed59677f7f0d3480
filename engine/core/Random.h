#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The one random source of the process, so that a run can be repeated from its seed.
// Not reset by World::reset(); seed it where a run (or a test) needs to be repeatable.
class Random {
public:
    static void seed(std::uint64_t seed);
    static std::uint64_t currentSeed();
    // [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int range(int minInclusive, int maxExclusive);
    // [min, max]; the arguments may come in either order.
    static float range(float min, float max);
    // [0, 1]
    static float value();
    // For std distributions and shuffles.
    static std::mt19937_64& engine();
};

} // namespace engine
