#pragma once

#include <string_view>

namespace Ui {

// The player's wish for a calmer screen, kept in the platform's settings store beside the sound
// setting. While it is on, nothing grows, shrinks, flies or shakes for effect: scale punches,
// icons flying to the goal counters and camera shakes stay off. Bursts, sounds and the counts
// themselves stay, so that every merge is still seen and heard.
class ReducedMotion {
public:
    static constexpr std::string_view KEY = "reducedMotion";

    // Read from the store each time (off when absent), so a new value holds at once everywhere.
    static bool isOn();
    // Stores the value and writes the store; a store that cannot be written keeps it for this run.
    static void set(bool on);
};

} // namespace Ui
