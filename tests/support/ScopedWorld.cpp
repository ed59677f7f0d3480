/*
 * Wraps the engine's one global world for a test: construction and destruction both reset it, and
 * the run methods tick it by a fixed step.
 */
#include "tests/support/ScopedWorld.h"

#include "engine/core/Random.h"

namespace testing_support {

ScopedWorld::ScopedWorld(std::uint64_t seed) {
    engine::log::setConsole(false);
    engine::World::reset();
    engine::Random::seed(seed);
}

ScopedWorld::~ScopedWorld() {
    engine::World::reset();
    engine::log::setConsole(true);
}

void ScopedWorld::run(int frames, float delta) {
    for (int i = 0; i < frames; ++i) {
        engine::world().tick(delta);
    }
}

void ScopedWorld::runFor(float seconds, float delta) {
    // The microsecond taken off keeps rounding in the summed frame times from costing an extra
    // frame.
    const double end = engine::Time::realtimeAsDouble() + seconds - 1e-6;
    while (engine::Time::realtimeAsDouble() < end) {
        engine::world().tick(delta);
    }
}

} // namespace testing_support
