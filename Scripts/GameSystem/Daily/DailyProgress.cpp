/*
 * Holds the last paid day and the streak, and carries them to and from an encrypted JSON file.
 * recordPaidWin() changes the fields in memory, and save() must follow for the change to reach the
 * file; readFile() goes the other way through fromJsonText(), which checks what it reads. The
 * streak is 0 exactly when there is no paid day, a rule that recording keeps and parsing enforces.
 */
#include "Scripts/GameSystem/Daily/DailyProgress.h"

#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/Utils/EncryptionUtility.h"
#include "Scripts/Utils/JsonRead.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/SaveWriter.h"
#include "engine/services/MainThreadTasks.h"

#include <filesystem>
#include <limits>
#include <system_error>

namespace GameSystem::Daily {

int DailyProgress::streakOn(const engine::CalendarDate& today) const {
    if (!lastPaid) {
        return 0;
    }
    const long long since = today.dayNumber() - lastPaid->dayNumber();
    // Paid on day 100 with a streak of 4, this gives 4 on days 100 and 101 and 0 from day 102. A
    // date before the last paid day also gives 0. The stored streak is left alone.
    return since == 0 || since == 1 ? streak : 0;
}

void DailyProgress::recordPaidWin(const engine::CalendarDate& today) {
    if (paidOn(today)) {
        return;
    }
    // Worked out before lastPaid is overwritten below. After day 100 with a streak of 4, a win on
    // day 101 makes 5 and one on day 103 makes 1; at the largest int the streak stays put instead
    // of overflowing.
    const bool yesterdayPaid = lastPaid && today.dayNumber() - lastPaid->dayNumber() == 1;
    streak = !yesterdayPaid ? 1 : (streak < std::numeric_limits<int>::max() ? streak + 1 : streak);
    lastPaid = today;
}

engine::Json DailyProgress::toJson() const {
    engine::Json json = engine::Json::object();
    json["lastPaidDate"] = lastPaid ? lastPaid->toString() : std::string();
    json["streak"] = streak;
    return json;
}

std::string DailyProgress::toJsonText() const {
    return toJson().dump(4);
}

DailyProgress DailyProgress::fromJsonText(std::string_view text, std::string_view source) {
    const engine::Json json = engine::parseJson(text, source);
    DailyProgress progress;
    std::string date;
    Utils::readMember(json, "lastPaidDate", source, date);
    Utils::readMember(json, "streak", source, progress.streak);
    if (!date.empty()) {
        progress.lastPaid = engine::CalendarDate::parse(date);
        if (!progress.lastPaid) {
            throw engine::JsonError(Utils::memberContext(source, "lastPaidDate") + ": \"" + date +
                                    "\" is no date of the form YYYY-MM-DD");
        }
    }
    // A streak without a paid day, or a negative one, was never written by the game.
    if (progress.streak < 0 || (progress.streak == 0) != !progress.lastPaid) {
        // Reached with a streak of 3 and no date, or 0 with a date, since each breaks the pairing
        // of the two fields.
        throw engine::JsonError(Utils::memberContext(source, "streak") + ": a streak of " +
                                std::to_string(progress.streak) +
                                (progress.lastPaid ? " after a paid day" : " without a paid day"));
    }
    return progress;
}

std::string DailyProgress::filePath() {
    return engine::paths::dataDir() + "/daily.dat";
}

std::optional<DailyProgress> DailyProgress::readFile(const std::string& path) {
    const std::optional<std::string> plainText = GameDataManager::readEncryptedFile(path);
    if (!plainText) {
        return std::nullopt;
    }
    return fromJsonText(*plainText, path);
}

void DailyProgress::save() const {
    const std::string path = filePath();
    engine::MainThreadTasks::instance().acceptFromOtherThreads();
    engine::SaveWriter::instance().write(
        path, Utils::EncryptionUtility::encrypt(toJsonText(), GameDataManager::ENCRYPTION_KEY),
        [path](const engine::SaveWriter::Outcome& outcome) {
            if (!outcome.ok) {
                // Told on the main thread, as the save's own failures are.
                engine::MainThreadTasks::instance().postFromAnyThread([path, message = outcome.message] {
                    engine::log::error("Cannot save the daily level's progress to " + path + ": " + message);
                });
            }
        });
    engine::log::info("Saved daily level progress to " + path);
}

} // namespace GameSystem::Daily
