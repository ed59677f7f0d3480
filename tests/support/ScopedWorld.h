#pragma once

#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace testing_support {

// A fresh engine world for one test: the world is reset when it opens and again when it closes
// (so every object of the test is torn down inside the test), the random source is seeded, and
// the console log is muted. Scene builders and templates registered by the test stay; use
// SceneRegistry/Templates remove() for those.
class ScopedWorld {
public:
    explicit ScopedWorld(std::uint64_t seed = 1);
    ~ScopedWorld();
    ScopedWorld(const ScopedWorld&) = delete;
    ScopedWorld& operator=(const ScopedWorld&) = delete;

    engine::World& world() { return engine::world(); }
    // Runs `frames` frames of `delta` seconds of real time each.
    void run(int frames, float delta = 1.f / 60.f);
    // Runs frames of `delta` until at least `seconds` of real time have passed.
    void runFor(float seconds, float delta = 1.f / 60.f);
};

} // namespace testing_support
