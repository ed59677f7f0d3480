// The level's windows drawn in a real window: each one dims the field behind it (a picture of
// each is kept in tests/window-output for a look), and a real mouse click on a window's button
// works as it does for a player.
#include "tests/window/engine_render/WindowTestSupport.h"

#include "tests/support/XWindows.h"

#include "content/Content.h"

#include "Scripts/Ads/AdPlayer.h"
#include "Scripts/GameSystem/EggShop/EggGift.h"
#include "Scripts/GameSystem/Events/LevelEventBus.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/GameSceneManager.h"
#include "Scripts/GameSystem/Level/RewardManager.h"
#include "Scripts/GameSystem/SceneNames.h"
#include "Scripts/Ui/Windows/EggShop/EggShopWindow.h"
#include "Scripts/Ui/Windows/ExitDialog.h"
#include "Scripts/Ui/Windows/Modal/AnimatedModalWindow.h"

#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/Input.h"
#include "engine/platform/Resources.h"
#include "engine/platform/SettingsStore.h"
#include "engine/services/RewardedAdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

#include <SDL2/SDL.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

using namespace window_test;
using GameSystem::Events::LevelEventBus;

namespace {

constexpr int WIDTH = 540;
constexpr int HEIGHT = 960;

// The plain mean of the three channels, from 0 to 255, with alpha left out: (30, 60, 90) gives 60.
float brightness(engine::Color32 c) {
    return (static_cast<float>(c.r) + static_cast<float>(c.g) + static_cast<float>(c.b)) / 3.f;
}

// Gives a test a newly loaded level in a window of its own, with data and settings in a private
// folder. The managers and stores are singletons that outlive a test, so both ends of the fixture
// reset them.
class LevelWindowsWindow : public testing::Test {
protected:
    void SetUp() override {
        // GoogleTest still runs TearDown after a skip in SetUp, so TearDown has to cope with no
        // window and an empty dir.
        if (const char* display = std::getenv("DISPLAY"); !display || !*display) {
            GTEST_SKIP() << "needs an X display (scripts/run-tests.sh runs this suite under Xvfb)";
        }
        // The process id keeps runs side by side apart. Tests within one process share the name,
        // so leftovers are removed before the folder is used.
        dir = outputDir() + "/level-windows-" + std::to_string(::getpid());
        std::filesystem::remove_all(dir);
        // The paths are set before the resets and the level load, so that whatever asks for them
        // from here on gets this test's folders.
        engine::paths::setDataDir(dir + "/data");
        engine::paths::setConfigDir(dir + "/config");
        engine::Resources::setAssetsDir("");
        engine::SettingsStore::resetInstance();
        GameSystem::GameDataManager::discardInstance();
        // The pause outlives a scene: a test that stopped with a dialog open would otherwise hand
        // a paused game to the next one.
        GameSystem::GameSceneManager::getInstance().resumeGame();
        WindowOptions options;
        options.width = WIDTH;
        options.height = HEIGHT;
        options.vsync = false;
        options.beginInputFrame = true;
        options.title = "barnfling-level-windows-" + std::to_string(::getpid());
        title = options.title;
        fx.window = std::make_unique<Window>(options);
        fx.window->attach();
        registerContent();
        engine::world().loadSceneNow(GameSystem::SceneNames::LEVEL);
        fx.scoped.runFor(0.5f);
    }
    // The window goes first, then the world, then the singletons. The folder is deleted last, once
    // the paths no longer point into it.
    void TearDown() override {
        fx.window.reset();
        engine::World::reset();
        GameSystem::GameSceneManager::getInstance().resumeGame();
        GameSystem::GameDataManager::discardInstance();
        engine::SettingsStore::resetInstance();
        engine::paths::setDataDir("");
        engine::paths::setConfigDir("");
        std::filesystem::remove_all(dir);
    }

    // Brightness of the field beside the windows' panels, left of them at mid-height.
    float fieldBrightness() {
        const engine::Picture picture = fx.window->capture();
        return brightness(pixelAt(picture, {14.f, HEIGHT * 0.45f}));
    }
    // Returns the first button of that name, or null, which callers check. The search passes
    // false, where lookups of windows still closed pass true.
    static engine::Button* button(const std::string& name) {
        for (engine::Button* b : engine::findObjectsOfType<engine::Button>(false)) {
            if (b->sceneObject().name() == name) {
                return b;
            }
        }
        return nullptr;
    }

    WindowFixture fx;
    std::string dir;
    std::string title;
};

// Each window, opened as the level opens it, over a dimmed field.
TEST_F(LevelWindowsWindow, EveryWindowDimsTheFieldBehindIt) {
    // Measured before anything opens, as the reference for every window below. With a field of
    // 100, an open window must bring it under 60, and closing must bring it back to between 88 and
    // 112.
    const float field = fieldBrightness();
    // The floor also keeps the two checks below apart: at 40 a dimmed field is under 24, a drop of
    // more than 16, which the tolerance of 12 cannot take for a restored one.
    ASSERT_GT(field, 40.f) << "the field should be lit before any window opens";
    // The name labels failures and names the picture file; open is run only when the loop reaches
    // its case.
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    auto& bus = LevelEventBus::getInstance();
    const Case cases[] = {
        {"WinWindow",
         [&] {
             // The reward is created before the win is announced, so that it is there when the win
             // window opens.
             GameSystem::Level::RewardManager::getInstance().createLastReward(1, 5, 0);
             bus.triggerLevelWin();
         }},
        {"CleanupWindow", [&] { bus.triggerNeedsCleanup(); }},
        {"TopLevelMergeDialog", [&] { bus.triggerTopLevelMerge(); }},
        {"OutOfEggsDialog", [&] { bus.triggerOutOfEggs(); }},
        {"OutOfTimeDialog", [&] { bus.triggerTimeUp(); }},
        {"ExitDialog", [&] { engine::findObjectOfType<Ui::Windows::ExitDialog>(true)->show(); }},
        {"EggShopWindow",
         [&] { engine::findObjectOfType<Ui::Windows::EggShop::EggShopWindow>(true)->show(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        // The window opens over several frames, so the picture is taken only after they have run.
        fx.scoped.runFor(1.3f);
        const engine::Picture picture = fx.window->capture();
        // Written ahead of the check, so a failed case still leaves its picture to look at.
        picture.writePng(outputDir() + "/level-window-" + c.name + ".png");
        EXPECT_LT(brightness(pixelAt(picture, {14.f, HEIGHT * 0.45f})), field * 0.6f);
        // Found by the shared base type, whichever window it is. This relies on the case's window
        // being the only one open.
        engine::findObjectOfType<Ui::Windows::Modal::AnimatedModalWindow>(false)->hide();
        fx.scoped.runFor(0.4f);
        EXPECT_NEAR(fieldBrightness(), field, 12.f) << "the dim goes with the last window";
    }
}

// The pause button and the exit dialog's stay button, clicked with the X server's mouse.
TEST_F(LevelWindowsWindow, ARealClickOpensTheExitDialogAndAnotherClosesIt) {
    std::string why;
    if (!testing_support::haveXServerAndXdotool(why)) {
        GTEST_SKIP() << why;
    }
    // This test's own window, found by this process's id.
    const unsigned long window =
        testing_support::waitForWindow([] { return testing_support::windowsOfProcess(::getpid()); },
                                       std::chrono::seconds(60), {}, [&] { fx.scoped.run(1); });
    ASSERT_NE(window, 0u) << "the test's window was not found";
    ASSERT_TRUE(testing_support::focusWindow(window));
    // Only sends the mouse events, and gives false if the button, the focus or xdotool fails. The
    // game sees the click in later frames, so each call is followed by frameUntil.
    const auto click = [&](const std::string& name) {
        engine::Button* b = button(name);
        if (!b) {
            return false;
        }
        const engine::UiRect r = b->rectTransform()->screenRect();
        // X counts from the top left, the game from the bottom left.
        const int x = static_cast<int>(r.x + r.width / 2.f);
        // For a button at y 100 with height 60 the centre is 130 from the bottom, so the click
        // goes to 960 - 130 = 830 from the top.
        const int y = HEIGHT - static_cast<int>(r.y + r.height / 2.f);
        return testing_support::focusWindow(window) &&
               testing_support::xdotool("mousemove --sync --window " + std::to_string(window) + " " +
                                        std::to_string(x) + " " + std::to_string(y)) &&
               testing_support::xdotool("click 1");
    };
    // Frames until the condition holds (the X server's events take a moment), at most 20 s.
    const auto frameUntil = [&](const std::function<bool()>& condition) {
        // The limit is in real time, not game time, because the events come from another process
        // at their own pace.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            fx.scoped.run(1);
            if (condition()) {
                return true;
            }
            SDL_Delay(5);
        }
        return false;
    };
    auto& exit = *engine::findObjectOfType<Ui::Windows::ExitDialog>(true);
    ASSERT_TRUE(click("ExitButton"));
    ASSERT_TRUE(frameUntil([&] { return exit.isWindowActive(); }));
    EXPECT_TRUE(GameSystem::GameSceneManager::getInstance().isGamePaused());
    // Lets the dialog finish opening before the stay button's place on the screen is read for the
    // next click.
    fx.scoped.runFor(0.6f);
    ASSERT_TRUE(click("StayButton"));
    // Closing is awaited on the dialog's object being switched off, and the pause is checked only
    // after that.
    ASSERT_TRUE(frameUntil([&] { return !exit.sceneObject().activeSelf(); }));
    EXPECT_FALSE(GameSystem::GameSceneManager::getInstance().isGamePaused());
}

// Without an ad to show the ad buttons are greyed with a note, and a player without eggs or coins
// finds the egg shop's gift in the coin row's place, green and pressable (pictures kept in
// tests/window-output).
TEST_F(LevelWindowsWindow, WithoutAdsTheAdButtonsAreGreyAndTheShopOffersItsGift) {
    // Drops the current ad player and the network's state before going offline, so that nothing an
    // earlier test set up can still offer an ad.
    Ads::AdPlayer::discardCurrent();
    engine::RewardedAdNetwork::instance().reset();
    engine::AdNetworkConfig offline;
    offline.mode = engine::AdNetworkMode::Offline;
    engine::RewardedAdNetwork::instance().configure(offline);
    // The gift's state is cleared here and again at the end, so this test neither inherits a gift
    // already taken nor leaves one behind.
    GameSystem::EggShop::EggGift::forget();
    auto& data = GameSystem::GameDataManager::getInstance();
    data.eggs().setValue(0);
    data.coins().setValue(0);
    // Reads one pixel of a button's face from a picture already taken. A missing button is
    // recorded as a failure and yields a default colour, so the test goes on to its other checks.
    const auto centreOf = [&](const engine::Picture& p, const char* name) {
        engine::Button* b = button(name);
        EXPECT_TRUE(b) << name;
        if (!b) {
            return engine::Color32{};
        }
        const engine::UiRect r = b->rectTransform()->screenRect();
        // Near the right end of the face, clear of the icon and the label.
        return pixelAt(p, {r.x + r.width * 0.94f, r.y + r.height * 0.5f});
    };
    // Red and green must each be within 30 of blue: (120, 130, 125) counts as grey, (60, 180, 70)
    // does not, as green is 110 away.
    const auto grey = [](engine::Color32 c) {
        return std::abs(int(c.r) - int(c.b)) < 30 && std::abs(int(c.g) - int(c.b)) < 30;
    };

    LevelEventBus::getInstance().triggerNeedsCleanup();
    fx.scoped.runFor(1.3f);
    engine::Picture picture = fx.window->capture();
    picture.writePng(outputDir() + "/level-window-CleanupWindow-no-ad.png");
    EXPECT_TRUE(grey(centreOf(picture, "WatchAdButton")));
    // Closed before the shop opens, so that the next picture shows the shop alone.
    engine::findObjectOfType<Ui::Windows::Modal::AnimatedModalWindow>(false)->hide();
    fx.scoped.runFor(0.4f);

    engine::findObjectOfType<Ui::Windows::EggShop::EggShopWindow>(true)->show();
    fx.scoped.runFor(1.3f);
    picture = fx.window->capture();
    picture.writePng(outputDir() + "/level-window-EggShopWindow-gift.png");
    EXPECT_TRUE(grey(centreOf(picture, "BuyWithAdButton")));
    const engine::Color32 gift = centreOf(picture, "TakeGiftButton");
    // Green must lead red by more than 40: with red at 90, green has to be at least 131. A greyed
    // button, with its channels close together, would normally fall short.
    EXPECT_GT(gift.g, gift.r + 40) << int(gift.r) << "," << int(gift.g) << "," << int(gift.b);
    // The checks above are expectations, not assertions, so this line is reached even when one of
    // them fails.
    GameSystem::EggShop::EggGift::forget();
}

} // namespace
