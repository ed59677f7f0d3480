/*
 * Turns a calendar date into one level of a set and pays the first win of that day. begin() keeps
 * the day, the key and the level in playing_ until end() or discard() clears them. processWin()
 * takes its day from there, so it has to run before end(), or a level finished after midnight
 * counts for the new day. Progress is read into progress_ on first use, then changed in memory and
 * saved from there.
 */
#include "Scripts/GameSystem/Daily/DailyLevel.h"

#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/Level/LevelManager.h"

#include "engine/core/Log.h"
#include "engine/platform/Resources.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

namespace GameSystem::Daily {

std::optional<int> DailyLevel::pickFor(const Levels& set, const engine::CalendarDate& day) {
    if (set.empty()) {
        return std::nullopt;
    }
    std::vector<int> keys;
    keys.reserve(set.size());
    for (const auto& [key, level] : set) {
        keys.push_back(key);
    }
    // Sorted so that the pick depends on the keys alone, not on the order in which the set yields
    // them.
    std::sort(keys.begin(), keys.end());
    const long long count = static_cast<long long>(keys.size());
    // The second remainder keeps the index in range for a negative day number: with 3 keys, day 10
    // gives 1, and day -1 gives -1, then 2.
    const long long index = ((day.dayNumber() % count) + count) % count;
    return keys[static_cast<std::size_t>(index)];
}

DailyLevel::Levels DailyLevel::readConfigResource() {
    return Level::LevelManager::parseConfig(engine::Resources::loadText(DAILY_CONFIG_RESOURCE_PATH),
                                            DAILY_CONFIG_RESOURCE_PATH);
}

bool DailyLevel::isOffered() {
    return GameDataManager::getInstance().getCurrentLevel() >= FIRST_LEVEL_WITH_DAILY;
}

namespace {

std::optional<DailyLevel::Levels> readSet() {
    try {
        DailyLevel::Levels set = DailyLevel::readConfigResource();
        if (set.empty()) {
            engine::log::error("There are no daily levels in " +
                               std::string(DailyLevel::DAILY_CONFIG_RESOURCE_PATH));
            return std::nullopt;
        }
        return set;
    } catch (const std::exception& e) {
        engine::log::error(std::string("Cannot read the daily levels: ") + e.what());
        return std::nullopt;
    }
}

} // namespace

std::optional<int> DailyLevel::todaysLevelId() {
    const std::optional<Levels> set = readSet();
    return set ? pickFor(*set, engine::calendar::today()) : std::nullopt;
}

bool DailyLevel::beginToday() {
    const std::optional<Levels> set = readSet();
    // The set is local to this call; playing_ holds a Level by value, so it outlives the set.
    return set && begin(*set, engine::calendar::today());
}

bool DailyLevel::begin(const Levels& set, const engine::CalendarDate& day) {
    const std::optional<int> id = pickFor(set, day);
    if (!id) {
        return false;
    }
    playing_ = Playing{day, *id, set.at(*id)};
    engine::log::info("Daily level " + day.toString() + ": " + std::to_string(*id));
    return true;
}

void DailyLevel::end() {
    playing_.reset();
}

const DailyProgress& DailyLevel::progress() {
    if (!progress_) {
        // If reading throws, progress_ stays empty and the next call tries the file again.
        progress_ = DailyProgress::readFile(DailyProgress::filePath()).value_or(DailyProgress{});
    }
    return *progress_;
}

bool DailyLevel::paidToday() {
    return progress().paidOn(engine::calendar::today());
}

int DailyLevel::streak() {
    return progress().streakOn(engine::calendar::today());
}

DailyLevel::Payment DailyLevel::processWin(int timeCoins) {
    // The day it was opened: a level finished after midnight belongs to the day it was picked for.
    const engine::CalendarDate day = playing_ ? playing_->day : engine::calendar::today();
    // Called for its side effect: it fills progress_, which the lines below dereference.
    progress();
    if (progress_->paidOn(day)) {
        engine::log::info("Daily level " + day.toString() + " won again: it was paid today already.");
        return {};
    }
    progress_->recordPaidWin(day);
    progress_->save();
    engine::log::info("Daily level " + day.toString() + " won: " + std::to_string(progress_->streak) +
                      (progress_->streak == 1 ? " day" : " days") + " in a row.");
    // Negative coins count as 0, and the eggs are paid even then.
    return {timeCoins > 0 ? timeCoins : 0, DAILY_EGGS};
}

void DailyLevel::discard() {
    playing_.reset();
    progress_.reset();
}

} // namespace GameSystem::Daily
