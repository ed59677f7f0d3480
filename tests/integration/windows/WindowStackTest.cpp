// The level's windows stack: the game resumes only when the last open window closes, nothing opens
// over the win window, Escape answers the topmost window, and losing the focus pauses the level.
#include "tests/integration/windows/LevelWindowsFixture.h"

#include "Scripts/GameSystem/Events/LevelEventBus.h"
#include "Scripts/Ui/Windows/CleanupWindow.h"
#include "Scripts/Ui/Windows/EggShop/EggShopWindow.h"
#include "Scripts/Ui/Windows/ExitDialog.h"
#include "Scripts/Ui/Windows/TopLevelMergeDialog.h"
#include "Scripts/Ui/Windows/WinWindow.h"

namespace level_windows_tests {

using Ui::Windows::CleanupWindow;
using Ui::Windows::ExitDialog;
using Ui::Windows::TopLevelMergeDialog;
using Ui::Windows::WinWindow;
using Ui::Windows::EggShop::EggShopWindow;

class WindowStackTest : public LevelWindowsTest {
protected:
    void escape() {
        frame([] { engine::Input::keyDown("Escape"); });
        frame([] { engine::Input::keyUp("Escape"); });
        runFor(0.3f);
    }
};

// A new start with no eggs opens the shop over the clean-up window. Closing the shop (here with
// Escape) leaves the clean-up window open and the level paused behind it; Escape does not skip the
// clean-up window's choice.
TEST_F(WindowStackTest, TheGameResumesOnlyWhenTheLastOpenWindowCloses) {
    startLevel(0);
    stats().eggs.setValue(0);
    GameSystem::Events::LevelEventBus::getInstance().triggerNeedsCleanup();
    runFor(0.3f);
    ASSERT_TRUE(isOpen<CleanupWindow>());
    ASSERT_TRUE(tap("RestartButton"));
    runFor(0.3f);
    ASSERT_TRUE(isOpen<EggShopWindow>());
    EXPECT_TRUE(isOpen<CleanupWindow>());
    EXPECT_TRUE(reachable("CloseButton")) << "the shop is drawn over the window it opened from";
    const float timeLeft = timer()->levelTimeLeft.value();

    escape();
    EXPECT_FALSE(isOpen<EggShopWindow>());
    EXPECT_TRUE(isOpen<CleanupWindow>());
    EXPECT_TRUE(paused());
    runFor(2.f);
    EXPECT_EQ(timer()->levelTimeLeft.value(), timeLeft) << "no clock runs behind an open window";

    escape();
    EXPECT_TRUE(isOpen<CleanupWindow>());
    EXPECT_FALSE(isOpen<ExitDialog>());
    EXPECT_TRUE(paused());
    EXPECT_TRUE(shown("RestartButton"));
}

// Two windows opened one over the other: closing the upper one keeps the pause; closing the last
// one ends it.
TEST_F(WindowStackTest, TwoOpenWindowsHoldOnePause) {
    startLevel(0);
    GameSystem::Events::LevelEventBus::getInstance().triggerTopLevelMerge();
    runFor(0.3f);
    windowOf<ExitDialog>().show();
    runFor(0.3f);
    ASSERT_TRUE(isOpen<ExitDialog>());
    ASSERT_TRUE(isOpen<TopLevelMergeDialog>());
    ASSERT_TRUE(tap("StayButton"));
    runFor(0.3f);
    EXPECT_FALSE(isOpen<ExitDialog>());
    EXPECT_TRUE(paused());
    // Escape goes on where the dialog offers the plain continue.
    escape();
    EXPECT_FALSE(isOpen<TopLevelMergeDialog>());
    EXPECT_FALSE(paused());
}

// Between the winning merge and the win window (1.5 s) neither Escape, the pause button nor a lost
// focus opens the pause dialog; once the win window is open nothing opens over it.
TEST_F(WindowStackTest, NoPauseDialogOnceTheGoalsAreComplete) {
    startLevel(0);
    kickAt(0.f);
    for (int i = 0; i < 240 && bus.goalsComplete.empty(); ++i) {
        frame();
    }
    ASSERT_EQ(bus.goalsComplete.size(), 1u);
    ASSERT_TRUE(bus.levelWin.empty());
    escape();
    tap("ExitButton");
    frame([] { engine::Input::focusChanged(false); });
    frame([] { engine::Input::focusChanged(true); });
    EXPECT_FALSE(isOpen<ExitDialog>());
    GameSystem::Events::LevelEventBus::getInstance().triggerTopLevelMerge();
    GameSystem::Events::LevelEventBus::getInstance().triggerNeedsCleanup();
    for (int i = 0; i < 120 && bus.levelWin.empty(); ++i) {
        frame();
    }
    ASSERT_EQ(bus.levelWin.size(), 1u);
    runFor(0.3f);
    EXPECT_TRUE(isOpen<WinWindow>());
    EXPECT_FALSE(isOpen<TopLevelMergeDialog>());
    EXPECT_FALSE(isOpen<CleanupWindow>());
    EXPECT_FALSE(isOpen<ExitDialog>());

    windowOf<ExitDialog>().show();
    escape();
    EXPECT_FALSE(isOpen<ExitDialog>());
    EXPECT_TRUE(isOpen<WinWindow>()) << "Escape does not skip the way on from a won level";
    EXPECT_TRUE(reachable("ContinueButton"));
}

// A window that loses the focus (or is minimised) pauses the level with the pause dialog; the
// focus coming back leaves the choice to the player.
TEST_F(WindowStackTest, LosingTheFocusPausesTheLevel) {
    startLevel(0);
    const float timeLeft = timer()->levelTimeLeft.value();
    frame([] { engine::Input::focusChanged(false); });
    runFor(0.3f);
    EXPECT_TRUE(isOpen<ExitDialog>());
    EXPECT_TRUE(paused());
    frame([] { engine::Input::focusChanged(true); });
    runFor(2.f);
    EXPECT_TRUE(isOpen<ExitDialog>());
    EXPECT_NEAR(timer()->levelTimeLeft.value(), timeLeft, 0.05f);
    ASSERT_TRUE(tap("StayButton"));
    runFor(0.5f);
    EXPECT_FALSE(paused());

    // With a window open the game is held already: no second window.
    GameSystem::Events::LevelEventBus::getInstance().triggerNeedsCleanup();
    runFor(0.3f);
    frame([] { engine::Input::focusChanged(false); });
    runFor(0.3f);
    EXPECT_TRUE(isOpen<CleanupWindow>());
    EXPECT_FALSE(isOpen<ExitDialog>());
}

} // namespace level_windows_tests
