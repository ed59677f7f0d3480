#include "Scripts/GameSystem/Daily/DailyLevel.h"
#include "Scripts/GameSystem/Daily/DailyProgress.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/Utils/EncryptionUtility.h"

#include "tests/support/TestDir.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/SaveWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::CalendarDate;
using GameSystem::Daily::DailyLevel;
using GameSystem::Daily::DailyProgress;

const CalendarDate DAY{2027, 3, 5};

// Paid days in a row make the streak; a day missed starts it again; a second win on a paid day
// changes nothing. The streak shown on a later day lives through the day after the last paid one.
TEST(DailyProgress, PaidDaysInARowMakeTheStreak) {
    struct Step {
        int dayOffset;
        int streakAfter;
    };
    DailyProgress progress;
    EXPECT_EQ(progress.streakOn(DAY), 0);
    for (const Step s :
         {Step{0, 1}, Step{0, 1}, Step{1, 2}, Step{2, 3}, Step{4, 1}, Step{5, 2}, Step{40, 1}}) {
        SCOPED_TRACE(s.dayOffset);
        progress.recordPaidWin(DAY.plusDays(s.dayOffset));
        EXPECT_EQ(progress.streak, s.streakAfter);
        EXPECT_TRUE(progress.paidOn(DAY.plusDays(s.dayOffset)));
        EXPECT_EQ(progress.streakOn(DAY.plusDays(s.dayOffset)), s.streakAfter);
        EXPECT_EQ(progress.streakOn(DAY.plusDays(s.dayOffset + 1)), s.streakAfter) << "kept through tomorrow";
        EXPECT_EQ(progress.streakOn(DAY.plusDays(s.dayOffset + 2)), 0) << "gone once a day is missed";
    }
}

class DailyProgressFile : public testing::Test {
protected:
    void SetUp() override {
        engine::log::setConsole(false);
        engine::paths::setDataDir(dir.path().string());
    }
    void TearDown() override {
        engine::SaveWriter::instance().flush();
        engine::paths::setDataDir("");
        engine::log::setConsole(true);
    }
    void writeRaw(const std::string& text) {
        std::ofstream(DailyProgress::filePath(), std::ios::binary) << text;
    }
    void writeEncrypted(const std::string& json) {
        writeRaw(Utils::EncryptionUtility::encrypt(json, GameSystem::GameDataManager::ENCRYPTION_KEY));
    }
    testing_support::TestDir dir;
};

TEST_F(DailyProgressFile, IsKeptEncryptedBesideTheSaveAndReadBack) {
    EXPECT_EQ(DailyProgress::filePath(), dir.file("daily.dat"));
    EXPECT_FALSE(DailyProgress::readFile(DailyProgress::filePath()));
    DailyProgress progress;
    progress.recordPaidWin(DAY);
    progress.recordPaidWin(DAY.plusDays(1));
    progress.save();
    const std::optional<DailyProgress> read = DailyProgress::readFile(DailyProgress::filePath());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->lastPaid, DAY.plusDays(1));
    EXPECT_EQ(read->streak, 2);
    const std::string onDisk = testing_support::readAll(DailyProgress::filePath());
    EXPECT_EQ(onDisk.find("streak"), std::string::npos) << "written in the clear";
    EXPECT_EQ(Utils::EncryptionUtility::Decrypt(onDisk, GameSystem::GameDataManager::ENCRYPTION_KEY),
              progress.toJsonText());
    // Nothing else is left in the folder (the write went through a temporary file).
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"daily.dat"});
}

// What the game could not have written is refused with the reason, and the file stays.
TEST_F(DailyProgressFile, ADamagedFileIsRefusedAndLeftAsItIs) {
    struct Case {
        const char* what;
        std::string json; // empty: the raw text below, unencrypted
        std::string raw;
    };
    for (const Case& c :
         {Case{"not Base64", "", "not a save!"}, Case{"not a whole block", "", "QUJD"},
          Case{"not JSON", "{\"streak\": ", ""},
          Case{"no such day", "{\"lastPaidDate\": \"2027-02-30\", \"streak\": 1}", ""},
          Case{"a negative streak", "{\"lastPaidDate\": \"2027-03-05\", \"streak\": -1}", ""},
          Case{"a streak without a day", "{\"lastPaidDate\": \"\", \"streak\": 2}", ""},
          Case{"a day without a streak", "{\"lastPaidDate\": \"2027-03-05\", \"streak\": 0}", ""},
          Case{"a streak of text", "{\"lastPaidDate\": \"2027-03-05\", \"streak\": \"2\"}", ""}}) {
        SCOPED_TRACE(c.what);
        if (c.json.empty()) {
            writeRaw(c.raw);
        } else {
            writeEncrypted(c.json);
        }
        const std::string before = testing_support::readAll(DailyProgress::filePath());
        EXPECT_ANY_THROW(DailyProgress::readFile(DailyProgress::filePath()));
        EXPECT_EQ(testing_support::readAll(DailyProgress::filePath()), before);
    }
    std::filesystem::remove(DailyProgress::filePath());
    std::filesystem::create_directory(DailyProgress::filePath());
    EXPECT_ANY_THROW(DailyProgress::readFile(DailyProgress::filePath())) << "a folder is no progress";
}

// The day alone picks the level: the same on every run for a date, another the next day, every
// level of the set once in as many days, whatever order the set lists them in.
TEST(DailyLevelPick, TheDateAlonePicksTheLevel) {
    DailyLevel::Levels set;
    DailyLevel::Levels reversed;
    for (int key = 0; key < 400; ++key) {
        set.add(key * 3 + 7, GameSystem::Level::Level{});
        reversed.add((399 - key) * 3 + 7, GameSystem::Level::Level{});
    }
    EXPECT_EQ(DailyLevel::pickFor(set, DAY), DailyLevel::pickFor(set, CalendarDate{2027, 3, 5}));
    EXPECT_NE(DailyLevel::pickFor(set, DAY), DailyLevel::pickFor(set, DAY.plusDays(1)));
    std::set<int> seen;
    for (int day = 0; day < 400; ++day) {
        const std::optional<int> key = DailyLevel::pickFor(set, DAY.plusDays(day));
        ASSERT_TRUE(key);
        EXPECT_EQ(key, DailyLevel::pickFor(reversed, DAY.plusDays(day)));
        seen.insert(*key);
    }
    EXPECT_EQ(seen.size(), 400u);
    EXPECT_TRUE(DailyLevel::pickFor(set, CalendarDate{1, 1, 1})) << "days before the epoch";
    EXPECT_FALSE(DailyLevel::pickFor(DailyLevel::Levels{}, DAY));
}

} // namespace
