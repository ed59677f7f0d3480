#pragma once

#include <cstdint>

namespace content {

// One simulated play of a level in the real level scene, headless: a player who, whenever an
// animal waits at the launcher, swipes to a random angle and kicks. For checking that a level
// can be won in its time and how long that takes; the player aims at nothing, so a real player
// does better.
struct PlayResult {
    bool won = false;    // the goals were complete
    bool timeUp = false; // the level's time ran out first
    float seconds = 0.f; // of game time until the goals were complete or the play stopped
    int kicks = 0;
};

// Plays level `level` with the seed for the random source and the player's aims, for at most
// `maxSeconds` (the level's own limit usually ends it first). The game state of the current data
// directory is used and its availableLevel set to `level`; nothing is saved. Content must be
// registered; the world is reset before and after.
PlayResult simulateLevel(int level, std::uint64_t seed, float maxSeconds = 600.f);

} // namespace content
