// The daily level played through the farm's button and the level's windows: a win pays coins
// for the time left and a few eggs once a day, never a star or the next level; paid days in a
// row make the streak the farm shows.
#include "tests/integration/windows/LevelWindowsFixture.h"

#include "Scripts/GameSystem/Daily/DailyLevel.h"
#include "Scripts/Ui/FarmUi/DailyButton.h"
#include "Scripts/Ui/Widgets/LevelLabel.h"
#include "Scripts/Ui/Windows/EggShop/EggShopWindow.h"
#include "Scripts/Ui/Windows/OutOfTimeDialog.h"
#include "Scripts/Ui/Windows/WinWindow.h"

#include "engine/core/Calendar.h"
#include "engine/platform/SaveWriter.h"

namespace level_windows_tests {

namespace fs = std::filesystem;
using engine::CalendarDate;
using GameSystem::Daily::DailyLevel;
using GameSystem::Daily::DailyProgress;
using GameSystem::Level::RewardManager;
using Ui::Windows::WinWindow;

namespace {

const CalendarDate DAY{2027, 3, 5};

class DailyLevelTest : public LevelWindowsTest {
protected:
    void SetUp() override {
        LevelWindowsTest::SetUp();
        // Three copies of the first level (the egg ahead wins with one kick), 60, 50 and 40 s.
        fs::copy_file(fs::path(BARNFLING_SOURCE_DIR) / "tests/integration/windows/daily_levels.json",
                      dir / "assets" / "LevelConfigs" / "daily.json");
        DailyLevel::getInstance().discard();
        engine::calendar::setToday(DAY);
        stats().termsOfUseAccepted.setValue(true);
        stats().farmConfig.farmName = "Barn";
        stats().availableLevel = DailyLevel::FIRST_LEVEL_WITH_DAILY;
    }
    void TearDown() override {
        engine::calendar::setToday(std::nullopt);
        DailyLevel::getInstance().discard();
        LevelWindowsTest::TearDown();
    }
    void loadFarm() {
        engine::world().loadSceneNow(GameSystem::SceneNames::FARM);
        runFor(0.6f);
    }
    static Ui::FarmUi::DailyButton& dailyButton() {
        Ui::FarmUi::DailyButton* b = engine::findObjectOfType<Ui::FarmUi::DailyButton>(true);
        if (!b) {
            throw std::logic_error("the farm has no daily button");
        }
        return *b;
    }
    // From the farm: the daily button, then the level's one winning kick.
    void winTheDaily() {
        ASSERT_TRUE(tap("DailyButton"));
        runFor(0.3f);
        ASSERT_TRUE(DailyLevel::getInstance().isPlaying());
        kickAt(0.f);
        for (int i = 0; i < 240 && bus.levelWin.empty(); ++i) {
            frame();
        }
        ASSERT_EQ(bus.levelWin.size(), 1u);
        ASSERT_TRUE(isOpen<WinWindow>());
        runFor(1.3f);
    }
    // The farm loads so far: the test's own, then each return from a level.
    std::size_t farmLoads() const {
        return log.count("Scene loaded: " + std::string(GameSystem::SceneNames::FARM));
    }
    static DailyProgress savedProgress() {
        engine::SaveWriter::instance().flush();
        return DailyProgress::readFile(DailyProgress::filePath()).value_or(DailyProgress{});
    }
};

} // namespace

TEST_F(DailyLevelTest, ADailyWinPaysCoinsAndEggsOnceADayWithoutAStarOrTheNextLevel) {
    loadFarm();
    ASSERT_TRUE(reachable("DailyButton"));
    EXPECT_EQ(dailyButton().streakLabel->text(), "New level\nevery day");
    const int coins = stats().coins.value();
    const int eggs = stats().eggs.value();
    const int stars = stats().stars.value();

    ASSERT_NO_FATAL_FAILURE(winTheDaily());
    const std::string id = std::to_string(*DailyLevel::pickFor(DailyLevel::readConfigResource(), DAY));
    EXPECT_EQ(log.count("Daily level 2027-03-05: " + id), 1u);
    EXPECT_EQ(levelLoads(), 1u);
    const auto reward = RewardManager::getInstance().getLastReward();
    ASSERT_TRUE(reward);
    EXPECT_EQ(reward->stars, 0);
    EXPECT_EQ(reward->eggs, DailyLevel::DAILY_EGGS);
    EXPECT_GT(reward->coins, 0) << "the time left pays";
    WinWindow& win = windowOf<WinWindow>();
    EXPECT_FALSE(win.starsRow->activeSelf());
    EXPECT_TRUE(win.eggsRow->activeSelf());
    EXPECT_EQ(win.eggsLabel->text(), std::to_string(DailyLevel::DAILY_EGGS));
    EXPECT_EQ(win.coinsLabel->text(), std::to_string(reward->coins));
    EXPECT_EQ(win.messageLabel->text(), "Daily level done!");
    EXPECT_EQ(savedProgress().lastPaid, DAY);
    EXPECT_EQ(savedProgress().streak, 1);
    const int paidCoins = reward->coins;

    ASSERT_TRUE(tap("ContinueButton"));
    runFor(0.6f);
    ASSERT_EQ(farmLoads(), 2u);
    // As after any win, the farm offers what the stars buy (the free gate of a new farm).
    if (shown("WishCloseButton")) {
        ASSERT_TRUE(tap("WishCloseButton"));
        runFor(0.6f);
    }
    EXPECT_FALSE(DailyLevel::getInstance().isPlaying());
    EXPECT_EQ(stats().availableLevel, DailyLevel::FIRST_LEVEL_WITH_DAILY);
    EXPECT_EQ(stats().stars.value(), stars);
    EXPECT_EQ(stats().coins.value(), coins + paidCoins);
    EXPECT_GE(stats().eggs.value(), eggs + DailyLevel::DAILY_EGGS - 1) << "one egg kicked at most";
    const GameSystem::GameDataStructure saved = savedState();
    EXPECT_EQ(saved.availableLevel, DailyLevel::FIRST_LEVEL_WITH_DAILY);
    EXPECT_EQ(saved.stars.value(), stars);
    EXPECT_EQ(saved.coins.value(), coins + paidCoins);
    EXPECT_EQ(dailyButton().streakLabel->text(), "Done! Streak\n1 day");

    // The same day again: it plays, and pays nothing.
    log.clear();
    bus.clear();
    ASSERT_NO_FATAL_FAILURE(winTheDaily());
    const auto again = RewardManager::getInstance().getLastReward();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->stars + again->coins + again->eggs, 0);
    EXPECT_EQ(windowOf<WinWindow>().messageLabel->text(), "Paid today already. New tomorrow!");
    EXPECT_FALSE(shown("DoubleCoinsButton"));
    EXPECT_EQ(savedProgress().streak, 1);
    ASSERT_TRUE(tap("ContinueButton"));
    runFor(0.6f);
    EXPECT_EQ(stats().coins.value(), coins + paidCoins);
    EXPECT_EQ(stats().availableLevel, DailyLevel::FIRST_LEVEL_WITH_DAILY);
}

// The days that follow: the next day's win grows the streak, a day missed starts it again.
TEST_F(DailyLevelTest, PaidDaysInARowMakeAStreakTheFarmAndTheWinWindowShow) {
    struct Day {
        int offset;
        int streak;
        const char* message;
    };
    for (const Day d : {Day{0, 1, "Daily level done!"}, Day{1, 2, "Daily streak: 2 days!"},
                        Day{2, 3, "Daily streak: 3 days!"}, Day{4, 1, "Daily level done!"}}) {
        SCOPED_TRACE(d.offset);
        engine::calendar::setToday(DAY.plusDays(d.offset));
        freshWorld();
        loadFarm();
        ASSERT_NO_FATAL_FAILURE(winTheDaily());
        EXPECT_EQ(windowOf<WinWindow>().messageLabel->text(), d.message);
        ASSERT_TRUE(tap("ContinueButton"));
        runFor(0.6f);
        EXPECT_EQ(dailyButton().streakLabel->text(),
                  "Done! Streak\n" + std::to_string(d.streak) + (d.streak == 1 ? " day" : " days"));
        EXPECT_EQ(savedProgress().streak, d.streak);
    }
    engine::calendar::setToday(DAY.plusDays(5));
    freshWorld();
    loadFarm();
    EXPECT_EQ(dailyButton().streakLabel->text(), "Streak\n1 day") << "lives on through the next day";
    engine::calendar::setToday(DAY.plusDays(6));
    freshWorld();
    loadFarm();
    EXPECT_EQ(dailyButton().streakLabel->text(), "New level\nevery day");
}

// Lost on time or left from the pause dialog: every way out of a daily level leads back to the
// farm or into the same daily level, and none pays a star or moves the numbered level on.
TEST_F(DailyLevelTest, TheDailysOtherWaysOutLeadToTheFarmOrTheSameDaily) {
    struct Case {
        const char* how;
        const char* button;
        bool replays;
    };
    for (const Case& c : {Case{"time up", "RetryButton", true}, Case{"time up", "FarmButton", false},
                          Case{"pause", "ExitToFarmButton", false}}) {
        SCOPED_TRACE(std::string(c.how) + " " + c.button);
        freshWorld();
        loadFarm();
        ASSERT_TRUE(tap("DailyButton"));
        runFor(0.3f);
        EXPECT_EQ(
            engine::findObjectOfType<Ui::Widgets::LevelLabel>(true)->getComponent<engine::Text>()->text(),
            Ui::Widgets::LevelLabel::DAILY_TITLE);
        const float limit = timer()->levelTimeLeft.value();
        if (std::string_view(c.how) == "time up") {
            timer()->levelTimeLeft.setValue(0.03f);
            runFor(0.1f);
            ASSERT_TRUE(isOpen<Ui::Windows::OutOfTimeDialog>());
        } else {
            ASSERT_TRUE(tap("ExitButton"));
            runFor(0.3f);
        }
        ASSERT_TRUE(tap(c.button));
        runFor(0.6f);
        EXPECT_EQ(DailyLevel::getInstance().isPlaying(), c.replays);
        EXPECT_EQ(farmLoads(), c.replays ? 1u : 2u);
        if (c.replays) {
            EXPECT_EQ(levelLoads(), 2u);
            EXPECT_NEAR(timer()->levelTimeLeft.value(), limit, 0.6f) << "the same daily level from its start";
        }
        EXPECT_EQ(stats().availableLevel, DailyLevel::FIRST_LEVEL_WITH_DAILY);
        EXPECT_EQ(stats().stars.value(), 0);
        EXPECT_FALSE(savedProgress().lastPaid);
    }
}

// Below the level that brings it there is no daily button; without eggs it opens the egg shop.
TEST_F(DailyLevelTest, TheButtonComesWithLevelThreeAndWithoutEggsOpensTheShop) {
    for (int level = 0; level <= DailyLevel::FIRST_LEVEL_WITH_DAILY; ++level) {
        SCOPED_TRACE(level);
        freshWorld();
        stats().availableLevel = level;
        loadFarm();
        EXPECT_EQ(shown("DailyButton"), level >= DailyLevel::FIRST_LEVEL_WITH_DAILY);
    }
    stats().eggs.setValue(0);
    ASSERT_TRUE(tap("DailyButton"));
    runFor(0.6f);
    EXPECT_TRUE(isOpen<Ui::Windows::EggShop::EggShopWindow>());
    EXPECT_FALSE(DailyLevel::getInstance().isPlaying());
    EXPECT_EQ(levelLoads(), 0u);
}

} // namespace level_windows_tests
