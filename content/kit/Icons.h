#pragma once

namespace content::kit {

// Defines the game's drawn icons ("star", "egg", "coin", "heart", "sound_on", "sound_off", "play",
// "pause", "close", "plus", "check", "clock", "arrow_left", "arrow_right", "finger",
// "two_fingers", "pinch_out", "pinch_in", "lock") with the engine's icons. Again is harmless.
void registerIcons();

} // namespace content::kit
