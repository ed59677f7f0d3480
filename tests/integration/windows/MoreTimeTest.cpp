// The out-of-time dialog's "+15 s": an ad watched to its end lets the lost level go on for 15 s,
// once per play of the level; without an ad, or with one closed early, nothing changes.
#include "tests/integration/windows/LevelWindowsFixture.h"

#include "Scripts/GameSystem/Events/LevelEventBus.h"
#include "Scripts/Ui/Windows/ButtonLook.h"
#include "Scripts/Ui/Windows/OutOfTimeDialog.h"

#include <optional>

namespace level_windows_tests {

using Ui::Windows::OutOfTimeDialog;

namespace {

class MoreTimeTest : public LevelWindowsTest {
protected:
    // Level 0 (60 s) with its time run out.
    void timeUp() {
        startLevel(0);
        timer()->levelTimeLeft.setValue(0.03f);
        runFor(0.1f);
        ASSERT_EQ(bus.timeUp.size(), 1u);
        ASSERT_TRUE(isOpen<OutOfTimeDialog>());
        ASSERT_FALSE(launcher()->canKick);
    }
    // Nothing changed: the dialog is open over a lost level.
    void expectStillLost() {
        EXPECT_TRUE(isOpen<OutOfTimeDialog>());
        EXPECT_TRUE(paused());
        EXPECT_FALSE(timer()->isCounting());
        EXPECT_FALSE(launcher()->canKick);
        EXPECT_FALSE(log.contains("[Event triggered]: Time added!"));
    }
};

} // namespace

TEST_F(MoreTimeTest, AWatchedAdGoesOnFor15SecondsAndTimesUpAgainWithoutTheOffer) {
    useAds(engine::AdNetworkMode::Ready);
    ASSERT_NO_FATAL_FAILURE(timeUp());
    ASSERT_TRUE(reachable("MoreTimeButton"));
    EXPECT_FALSE(button("MoreTimeButton")->getComponent<Ui::Windows::ButtonLook>()->dimmed);

    ASSERT_TRUE(tap("MoreTimeButton"));
    ASSERT_NO_FATAL_FAILURE(watchAd(true));
    runFor(0.3f);
    EXPECT_FALSE(isOpen<OutOfTimeDialog>());
    EXPECT_FALSE(paused());
    EXPECT_TRUE(log.contains("More time after a rewarded ad: +15 s."));
    EXPECT_TRUE(timer()->isCounting());
    // Counted since the dialog closed, 0.6 s ago.
    EXPECT_NEAR(timer()->levelTimeLeft.value(), 14.4f, 0.1f);
    EXPECT_EQ(timer()->timerLabel->text(), "00:14");
    // The level goes on: the launcher offers an animal again and a kick is a kick.
    ASSERT_TRUE(launcher()->canKick);
    runFor(1.2f);
    ASSERT_TRUE(launcher()->spawnedObject);
    const double kickedBefore = launcher()->lastKickTime();
    kickAt(30.f); // past the layout's egg: a kick that wins nothing
    runFor(0.2f);
    EXPECT_GT(launcher()->lastKickTime(), kickedBefore);

    // 15 s after it went on, the time is up again, and this play offers no second "+15 s".
    bus.timeUp.clear();
    runFor(12.f);
    EXPECT_TRUE(bus.timeUp.empty());
    runFor(2.f);
    ASSERT_EQ(bus.timeUp.size(), 1u);
    ASSERT_TRUE(isOpen<OutOfTimeDialog>());
    EXPECT_FALSE(shown("MoreTimeButton"));
    EXPECT_TRUE(reachable("RetryButton"));
    EXPECT_TRUE(reachable("FarmButton"));

    // A new play of the level offers it again.
    ASSERT_TRUE(tap("RetryButton"));
    runFor(0.3f);
    timer()->levelTimeLeft.setValue(0.03f);
    runFor(0.1f);
    ASSERT_TRUE(isOpen<OutOfTimeDialog>());
    EXPECT_TRUE(shown("MoreTimeButton"));
}

// An ad closed early, no ad ready or no ad player at all: the dialog stays as it was, and without
// an ad the button is greyed like every other ad button.
TEST_F(MoreTimeTest, NoAdOrAnAdClosedEarlyChangesNothing) {
    struct Case {
        const char* name;
        std::optional<engine::AdNetworkMode> ads; // none: the ad player never started
        bool showsAd;
    };
    for (const Case& c :
         {Case{"closed early", engine::AdNetworkMode::Ready, true},
          Case{"no fill", engine::AdNetworkMode::NoFill, false}, Case{"no ad player", std::nullopt, false}}) {
        SCOPED_TRACE(c.name);
        freshWorld();
        if (c.ads) {
            useAds(*c.ads);
        } else {
            forgetAds(engine::AdNetworkMode::Offline);
        }
        ASSERT_NO_FATAL_FAILURE(timeUp());
        engine::Button* moreTime = button("MoreTimeButton");
        ASSERT_TRUE(moreTime) << "offered with or without an ad";
        EXPECT_EQ(moreTime->getComponent<Ui::Windows::ButtonLook>()->dimmed, !c.showsAd);
        ASSERT_TRUE(tap("MoreTimeButton"));
        if (c.showsAd) {
            ASSERT_NO_FATAL_FAILURE(watchAd(false));
        } else {
            EXPECT_FALSE(adCard());
        }
        runFor(0.5f);
        expectStillLost();
        EXPECT_TRUE(shown("MoreTimeButton"));
    }
}

} // namespace level_windows_tests
