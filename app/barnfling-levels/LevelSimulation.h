#pragma once

#include <cstdint>

namespace content {

// Who plays a simulated level.
enum class Player {
    // Whenever an animal waits at the launcher, swipes to a random angle and kicks.
    random,
    // Before each kick tries every angle on a copy of the field (AimPlanner) and kicks the one
    // that brings the goals closest; waits for the field to settle a little first, as a player
    // who looks before kicking.
    aiming,
    // Plays as a person does: looks at the field for one to two seconds after the animal comes
    // (now and then lets go after half a second, before the field has settled), means the kick
    // the aiming player would choose and misses it by a few degrees.
    person,
};

// One simulated play of a level in the real level scene, headless, through touches as a player
// gives them. A clean-up the game asks for is taken (as after the ad), and a window that pauses
// the game is closed at once.
struct PlayResult {
    bool won = false;     // the goals were complete
    bool timeUp = false;  // the level's time ran out first
    float seconds = 0.f;  // of game time until the goals were complete or the play stopped
    float timeLeft = 0.f; // on the level timer when the goals were complete
    int kicks = 0;
    int eggsSpent = 0;
    int fouls = 0;
    int topLevelMerges = 0;
    int cleanups = 0;
};

// Plays level `level` with the seed for the random source and the player's choices, for at most
// `maxSeconds` (the level's own limit usually ends it first). The game state of the current data
// directory is used and its availableLevel set to `level`; nothing is saved. Content must be
// registered; the world is reset before and after.
PlayResult simulateLevel(int level, std::uint64_t seed, Player player = Player::random,
                         float maxSeconds = 600.f);

} // namespace content
