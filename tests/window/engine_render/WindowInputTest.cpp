#include "tests/window/engine_render/WindowTestSupport.h"

#include "tests/support/XWindows.h"

#include <SDL2/SDL.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/Input.h"

using namespace engine;
using namespace window_test;

namespace {

// Buttons and keys through the XTEST extension, as a real device would send them, to the window
// with the focus. (Given a window, xdotool sends synthetic events to it instead, which are not
// reliably delivered.)
bool xdotoolDevice(const std::string& actions) {
    return testing_support::xdotool(actions).has_value();
}

// Frames until the condition holds (events from the X server take a moment to arrive), at most
// 20 s however slow the frames are.
template <class F> bool frameUntil(testing_support::ScopedWorld& scoped, F&& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        scoped.run(1);
        if (condition()) {
            return true;
        }
        SDL_Delay(5);
    }
    return false;
}

} // namespace

// Real X input events reach Input through the window's event pump, with positions in pixels from
// the bottom left; F12 saves a screenshot into the data directory.
TEST(WindowInput, XEventsReachInputAndF12SavesAScreenshot) {
    std::string why;
    if (!testing_support::haveXServerAndXdotool(why)) {
        GTEST_SKIP() << why;
    }
    WindowFixture fx;
    WindowOptions options;
    options.width = 300;
    options.height = 400;
    options.vsync = false;
    options.beginInputFrame = true;
    options.title = "barnfling-input-test-" + std::to_string(::getpid());
    fx.window = std::make_unique<Window>(options);
    fx.window->attach();
    const std::string dataDir = outputDir() + "/input-data-" + std::to_string(::getpid());
    std::filesystem::remove_all(dataDir);
    paths::setDataDir(dataDir);

    fx.scoped.run(3);
    // This test's own window, once it is viewable (events for a window that is not are lost).
    const unsigned long id =
        testing_support::waitForWindow([] { return testing_support::windowsOfProcess(::getpid()); },
                                       std::chrono::seconds(60), {}, [&] { fx.scoped.run(1); });
    ASSERT_NE(id, 0u) << "the test's window (pid " << ::getpid() << ", " << fx.window->videoDriver()
                      << ") was not found among\n"
                      << testing_support::describeWindows();
    const std::string window = std::to_string(id);
    ASSERT_TRUE(testing_support::focusWindow(id));
    ASSERT_TRUE(xdotoolDevice("mousemove --sync --window " + window + " 100 50"));
    ASSERT_TRUE(xdotoolDevice("mousedown 1"));
    ASSERT_TRUE(frameUntil(fx.scoped, [] { return Input::getMouseButton(0); }));
    EXPECT_NEAR(Input::mousePosition().x, 100.f, 1.f);
    EXPECT_NEAR(Input::mousePosition().y, 400.f - 50.f, 1.f);

    ASSERT_TRUE(xdotoolDevice("mousemove --sync --window " + window + " 220 300"));
    ASSERT_TRUE(frameUntil(fx.scoped, [] { return Input::mousePosition().x > 219.f; }));
    EXPECT_TRUE(Input::getMouseButton(0)) << "still held while dragging";
    EXPECT_NEAR(Input::mousePosition().y, 100.f, 1.f);

    ASSERT_TRUE(xdotoolDevice("mouseup 1"));
    ASSERT_TRUE(frameUntil(fx.scoped, [] { return Input::getMouseButtonUp(0); }));
    fx.scoped.run(1);
    EXPECT_FALSE(Input::getMouseButton(0));

    // Keys by the engine's names; typed text only while a field wants it; the wheel.
    ASSERT_TRUE(xdotoolDevice("key BackSpace"));
    EXPECT_TRUE(frameUntil(fx.scoped, [] { return Input::getKeyDown("BackSpace"); }));
    Input::setTextInputWanted(true);
    fx.scoped.run(1);
    ASSERT_TRUE(xdotoolDevice("type ab"));
    std::string typed;
    EXPECT_TRUE(frameUntil(fx.scoped, [&] {
        typed += Input::inputString();
        return typed == "ab";
    })) << typed;
    Input::setTextInputWanted(false);
    ASSERT_TRUE(xdotoolDevice("click 4"));
    EXPECT_TRUE(frameUntil(fx.scoped, [] { return Input::mouseScrollDelta().y > 0.f; }));

    ASSERT_TRUE(xdotoolDevice("key F12"));
    const auto shotSaved = [&] {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dataDir, ec)) {
            if (entry.path().extension() == ".png" &&
                entry.path().filename().string().rfind("screenshot-", 0) == 0) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(frameUntil(fx.scoped, shotSaved));
    paths::setDataDir("");
    std::filesystem::remove_all(dataDir);
}

TEST(WindowInput, ResizingTheWindowResizesTheScreen) {
    WindowFixture fx;
    std::string why;
    if (!fx.open(270, 480, &why)) {
        GTEST_SKIP() << "no display: " << why;
    }
    EXPECT_EQ(Input::screenWidth(), 270);
    EXPECT_EQ(Input::screenHeight(), 480);
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 360, 640);
    EXPECT_TRUE(
        frameUntil(fx.scoped, [] { return Input::screenWidth() == 360 && Input::screenHeight() == 640; }))
        << Input::screenWidth() << "x" << Input::screenHeight();
    EXPECT_EQ(fx.window->drawableSize(), glm::ivec2(360, 640));
}

// SDL's finger events (fractions of the window from the top left) become Input touches with
// small finger ids and bottom-left pixel positions; closing the window asks to quit.
TEST(WindowInput, FingerEventsBecomeTouchesAndCloseRequestsQuit) {
    WindowFixture fx;
    std::string why;
    if (!fx.open(200, 400, &why)) {
        GTEST_SKIP() << "no display: " << why;
    }
    const auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    };
    finger(SDL_FINGERDOWN, 987654321, 0.25f, 0.75f);
    fx.scoped.run(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).fingerId, 0);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    EXPECT_NEAR(Input::getTouch(0).position.x, 50.f, 0.5f);
    EXPECT_NEAR(Input::getTouch(0).position.y, 100.f, 0.5f);

    finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f);
    finger(SDL_FINGERMOTION, 987654321, 0.5f, 0.25f);
    fx.scoped.run(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Moved);
    EXPECT_NEAR(Input::getTouch(0).position.y, 300.f, 0.5f);
    EXPECT_EQ(Input::getTouch(1).fingerId, 1);

    finger(SDL_FINGERUP, 987654321, 0.5f, 0.25f);
    fx.scoped.run(1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    fx.scoped.run(1);
    ASSERT_EQ(Input::touchCount(), 1);
    finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f); // a new finger takes the free id again
    fx.scoped.run(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(1).fingerId, 0);

    EXPECT_FALSE(fx.window->quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    fx.scoped.run(1);
    EXPECT_TRUE(fx.window->quitRequested());
}

// A gamepad through SDL's game controller API, as a virtual joystick: plugged in while the window
// runs, its A and left stick play Space and Left; pulled out while held, they let go.
TEST(WindowInput, AGamepadPluggedInPlaysKeysAndLetsGoWhenPulledOut) {
    WindowFixture fx;
    std::string why;
    if (!fx.open(200, 400, &why)) {
        GTEST_SKIP() << "no display: " << why;
    }
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    fx.scoped.run(2); // the window hears it come and opens it

    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    ASSERT_TRUE(frameUntil(fx.scoped, [] { return Input::getKey("Space"); }));
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -30000);
    ASSERT_TRUE(frameUntil(fx.scoped, [] { return Input::getKey("Left"); }));
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
    ASSERT_TRUE(frameUntil(fx.scoped, [] { return Input::getKey("Down"); }));
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0);
    ASSERT_TRUE(frameUntil(fx.scoped, [] { return !Input::getKey("Down"); }));

    SDL_JoystickClose(pad);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    EXPECT_TRUE(frameUntil(fx.scoped, [] { return !Input::getKey("Space") && !Input::getKey("Left"); }));
}
