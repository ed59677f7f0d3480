#include "engine/core/Random.h"

#include <utility>

namespace engine {
namespace {

constexpr std::uint64_t DEFAULT_SEED = 20240601u;

struct Source {
    std::uint64_t seed = DEFAULT_SEED;
    std::mt19937_64 engine{DEFAULT_SEED};
};

Source& source() {
    static Source s;
    return s;
}

} // namespace

void Random::seed(std::uint64_t seed) {
    source().seed = seed;
    source().engine.seed(seed);
}

std::uint64_t Random::currentSeed() {
    return source().seed;
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                          static_cast<std::int64_t>(minInclusive));
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do {
        r = source().engine();
    } while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(r % span));
}

float Random::range(float min, float max) {
    if (max < min) {
        std::swap(min, max);
    }
    // Mapped from the raw bits (not a std distribution) so that a seed gives the same numbers with
    // any standard library. Inclusive of both ends: 2^53 + 1 evenly spaced points.
    const double u = static_cast<double>(source().engine() % 9007199254740993ull) / 9007199254740992.0;
    const float v = static_cast<float>(min + (static_cast<double>(max) - min) * u);
    return v > max ? max : (v < min ? min : v);
}

float Random::value() {
    return range(0.f, 1.f);
}

std::mt19937_64& Random::engine() {
    return source().engine;
}

} // namespace engine
