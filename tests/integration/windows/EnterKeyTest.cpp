#include "tests/integration/windows/LevelWindowsFixture.h"

#include "Scripts/Ui/Windows/ExitDialog.h"
#include "Scripts/Ui/Windows/OutOfTimeDialog.h"

#include "engine/platform/Input.h"

#include <gtest/gtest.h>

namespace level_windows_tests {

// Keyboard play of the level's windows: Escape opens the exit dialog, Enter takes the topmost
// window's default (keep playing; retry after the time is up).
TEST_F(LevelWindowsTest, EnterPressesTheTopWindowsDefaultButton) {
    startLevel(0);
    const auto key = [this](const char* name) {
        frame([&] { engine::Input::keyDown(name); });
        frame([&] { engine::Input::keyUp(name); });
    };
    key("Escape");
    ASSERT_TRUE(isOpen<Ui::Windows::ExitDialog>());
    runFor(0.5f); // opened
    frame([] { engine::Input::keyDown("Left"); });
    runFor(0.2f);
    EXPECT_FALSE(launcher()->trajectory->enabled()) << "the keys' aim waits while a window holds the game";
    frame([] { engine::Input::keyUp("Left"); });
    key("Return");
    EXPECT_FALSE(windowOf<Ui::Windows::ExitDialog>().isWindowActive()) << "Enter keeps playing";
    EXPECT_FALSE(paused());
    EXPECT_EQ(levelLoads(), 1u);
    runFor(0.5f);

    timer()->levelTimeLeft.setValue(0.01f);
    runFor(0.6f);
    ASSERT_TRUE(isOpen<Ui::Windows::OutOfTimeDialog>());
    key("Return");
    runFor(0.3f);
    EXPECT_EQ(levelLoads(), 2u) << "Enter retries the level";
    EXPECT_FALSE(leftForTheFarm());
}

} // namespace level_windows_tests
