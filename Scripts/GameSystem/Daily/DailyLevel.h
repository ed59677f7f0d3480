#pragma once

#include "Scripts/GameSystem/Daily/DailyProgress.h"
#include "Scripts/GameSystem/Level/Level.h"
#include "Scripts/GameSystem/SingletonBase.h"
#include "Scripts/Utils/SerializableDictionary.h"

#include "engine/core/Calendar.h"

#include <optional>
#include <string_view>

namespace GameSystem::Daily {

// One level a day, the same for every player on that day: picked by the date alone from the set
// of daily levels that ships with the game. A daily win pays coins for the time left and a few
// eggs, once a day, and no star, so the farm keeps the pace of the numbered levels; paid days in
// a row make a streak. While a daily level is played it is the level scene's current level.
class DailyLevel : public SingletonBase<DailyLevel> {
public:
    static constexpr std::string_view DAILY_CONFIG_RESOURCE_PATH = "LevelConfigs/daily";
    using Levels = Utils::SerializableDictionary<int, Level::Level>;

    // The eggs of a paid daily win, besides its coins.
    static constexpr int DAILY_EGGS = 5;
    // The numbered level (availableLevel) from which the daily level is offered.
    static constexpr int FIRST_LEVEL_WITH_DAILY = 3;

    // The key in `set` of the level for `day`: the set's keys in ascending order, taken in turn
    // day by day. Nothing for an empty set.
    static std::optional<int> pickFor(const Levels& set, const engine::CalendarDate& day);
    // The shipped set. engine::ResourceError when it is missing, engine::JsonError when broken.
    static Levels readConfigResource();

    // The player has come far enough for the daily level.
    static bool isOffered();
    // The key of today's level in the shipped set; nothing (logged) when the set cannot be read
    // or is empty.
    static std::optional<int> todaysLevelId();

    // Picks today's level and makes it the one the level scene plays, logging
    // "Daily level YYYY-MM-DD: ID". False (logged) when the set cannot be read or is empty.
    bool beginToday();
    // The same with the level `set` picks for `day` (for tools and tests, which bring a set).
    bool begin(const Levels& set, const engine::CalendarDate& day);
    // Back to the numbered levels (the level scene is left).
    void end();
    bool isPlaying() const { return playing_.has_value(); }
    // The daily level being played, or null.
    const Level::Level* playingLevel() const { return playing_ ? &playing_->level : nullptr; }
    int playingId() const { return playing_ ? playing_->id : -1; }

    // Read from daily.dat on first use; a file that cannot be used throws (the start checks it
    // before any of this runs).
    const DailyProgress& progress();
    bool paidToday();
    // Days in a row with a paid daily win, as it stands today.
    int streak();

    struct Payment {
        int coins = 0;
        int eggs = 0;
    };
    // A daily level is won with `timeCoins` for its time left: what it pays (nothing on a day
    // already paid), recorded and saved.
    Payment processWin(int timeCoins);

    // Forgets the progress read and what is played, so that the next use reads the file again.
    // For tests and tools.
    void discard();

protected:
    DailyLevel() = default;

private:
    struct Playing {
        engine::CalendarDate day;
        int id = -1;
        Level::Level level;
    };
    std::optional<Playing> playing_;
    std::optional<DailyProgress> progress_;
};

} // namespace GameSystem::Daily
