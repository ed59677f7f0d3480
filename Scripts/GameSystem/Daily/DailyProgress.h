#pragma once

#include "engine/core/Calendar.h"
#include "engine/platform/Json.h"

#include <optional>
#include <string>
#include <string_view>

namespace GameSystem::Daily {

// What the daily level keeps between runs: the last day whose daily win was paid, and how many
// days in a row up to that day were. Kept in a file of its own beside the save (daily.dat),
// encrypted and written as the save is, so the save's own form never changes for it.
struct DailyProgress {
    // The day last paid; nothing before the first daily win.
    std::optional<engine::CalendarDate> lastPaid;
    // Days in a row up to lastPaid, each with a paid daily win; 0 before the first.
    int streak = 0;

    bool paidOn(const engine::CalendarDate& day) const { return lastPaid && *lastPaid == day; }
    // The streak as it stands on `today`: it lives on through today while yesterday was paid.
    int streakOn(const engine::CalendarDate& today) const;
    // Records a paid win on `today`: the streak grows when yesterday was paid, else starts at 1.
    // A second win on a paid day changes nothing.
    void recordPaidWin(const engine::CalendarDate& today);

    engine::Json toJson() const;
    std::string toJsonText() const;
    // engine::JsonError naming `source` for text that is no progress the game could have written.
    static DailyProgress fromJsonText(std::string_view text, std::string_view source);

    // The data folder followed by "/daily.dat".
    static std::string filePath();
    // The progress in the file at `path`, or nothing when nothing is there. Anything else that
    // cannot be used throws with the reason, and the file is left as it is.
    static std::optional<DailyProgress> readFile(const std::string& path);
    // Hands the progress to the engine's save writer (atomic, off the frame, in order).
    void save() const;
};

} // namespace GameSystem::Daily
