/*
 * Feeds pointer and touch events through engine::Input and checks which of them click a button and
 * what the hit-test hook answers. The fixture adds an event system and one button to the canvas of
 * UiFixture. Events go in inside frame(), whose tick lets the event system handle them, and the
 * tests then read the shared click counter. Unless a test sets that counter to zero, it runs on,
 * so the later expectations are running totals.
 */
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiEventSystem.h"
#include "tests/unit/engine_ui/UiFixture.h"

namespace {

using engine::Button;
using engine::Image;
using engine::Input;

struct Clicks {
    int count = 0;
    void clicked() { ++count; }
};

struct InteractionTest : ui_test::UiFixture {
    engine::UiEventSystem* events = nullptr;
    Button* button = nullptr;
    Clicks clicks;

    InteractionTest() {
        events = &engine::createObject("EventSystem").addComponent<engine::UiEventSystem>();
        // A 200x100 button in the middle of a 1080x1920 screen: x 440..640, y 910..1010.
        engine::RectTransform& r =
            element("Play", nullptr, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100});
        r.sceneObject().addComponent<Image>();
        button = &r.sceneObject().addComponent<Button>();
        button->onClick.subscribe(&clicks, &Clicks::clicked);
    }

    // Press, move and release each get a frame of their own, so the release happens where the
    // pointer has already been seen. The empty frame at the end gives the event system one more
    // tick before the caller reads the count.
    void mouseTap(glm::vec2 down, glm::vec2 up) {
        frame([&] { Input::mouseDown(Input::PRIMARY_BUTTON, down); });
        frame([&] { Input::mouseMove(up); });
        frame([&] { Input::mouseUp(Input::PRIMARY_BUTTON, up); });
        frame();
    }
};

TEST_F(InteractionTest, ATapIsDownAndUpOnTheSameButton) {
    // {630, 1000} still lies within the button's 440..640 by 910..1010, while {540, 1100} is 90
    // pixels above its top edge.
    const glm::vec2 inside{540, 960}, alsoInside{630, 1000}, outside{540, 1100};
    struct Case {
        const char* name;
        glm::vec2 down, up;
        int clicks;
    } cases[] = {
        {"inside", inside, inside, 1},    {"moved within", inside, alsoInside, 1},
        {"slid off", inside, outside, 0}, {"slid on", outside, inside, 0},
        {"outside", outside, outside, 0},
    };
    for (const Case& c : cases) {
        clicks.count = 0;
        mouseTap(c.down, c.up);
        EXPECT_EQ(clicks.count, c.clicks) << c.name;
    }

    // Fingers tap the same way, each on its own.
    clicks.count = 0;
    frame([&] {
        Input::touchDown(1, inside);
        Input::touchDown(2, outside);
    });
    EXPECT_TRUE(button->isPressed());
    frame([&] {
        Input::touchUp(2, inside);
        Input::touchUp(1, inside);
    });
    // Finger 2 came up over the button but had gone down outside it, so only finger 1 counts: one
    // click, not two.
    EXPECT_EQ(clicks.count, 1);
    frame();
    EXPECT_FALSE(button->isPressed());

    // A cancelled touch is no tap.
    frame([&] { Input::touchDown(3, inside); });
    frame([&] { Input::touchCancel(3); });
    // Still the 1 left by the two fingers above, as the count was not reset.
    EXPECT_EQ(clicks.count, 1);
}

TEST_F(InteractionTest, OnlyAnInteractableVisibleButtonOnTopIsTapped) {
    const glm::vec2 inside{540, 960};
    button->setInteractable(false);
    mouseTap(inside, inside);
    EXPECT_EQ(clicks.count, 0);
    button->setInteractable(true);

    // An image drawn over the button (later in the hierarchy) takes the tap.
    engine::RectTransform& cover =
        element("Cover", nullptr, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100});
    // The cover spans x 490..590, y 910..1010, so it lies over the tapped point at {540, 960}.
    Image& coverImage = cover.sceneObject().addComponent<Image>();
    mouseTap(inside, inside);
    EXPECT_EQ(clicks.count, 0);
    coverImage.raycastTarget = false; // ... unless it lets pointers through
    mouseTap(inside, inside);
    EXPECT_EQ(clicks.count, 1);

    // A tap on the button's child reaches the button; a higher canvas covers everything.
    engine::RectTransform& label =
        element("Label", &button->sceneObject(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    // The label's text now lies on top of the button at the tapped point, so the click has to find
    // its way up to the parent.
    label.sceneObject().addComponent<engine::Text>();
    mouseTap(inside, inside);
    EXPECT_EQ(clicks.count, 2);
    engine::SceneObject& top = engine::createObject("Popup");
    top.addComponent<engine::Canvas>().sortOrder = 5;
    // This image has no button, yet it takes the tap: what lies on top wins, whether or not it
    // reacts.
    engine::createUiObject("Dim", &top).addComponent<Image>();
    mouseTap(inside, inside);
    EXPECT_EQ(clicks.count, 2);
    top.setActive(false);
    mouseTap(inside, inside);
    EXPECT_EQ(clicks.count, 3);

    // A handler's error is logged and the frame goes on.
    struct Thrower {
        void boom() { throw std::runtime_error("boom"); }
    } thrower;
    // The counter is subscribed too, so the count still goes from 3 to 4, while the exception
    // becomes one logged error instead of leaving the tick.
    button->onClick.subscribe(&thrower, &Thrower::boom);
    engine::log::Capture log;
    mouseTap(inside, inside);
    EXPECT_EQ(clicks.count, 4);
    EXPECT_EQ(log.errors().size(), 1u);
}

TEST_F(InteractionTest, HitTestHookAnswersForActiveRaycastTargets) {
    Input::setScreenSize(540, 960); // the button is now x 220..320, y 455..505
    // The hook is asked without a frame in between, so it has to answer from the current layout
    // and active flags.
    EXPECT_TRUE(Input::isPointerOverUi({270, 480}));
    EXPECT_FALSE(Input::isPointerOverUi({270, 600}));
    // The button's centre on the larger screen is now the screen's top right corner.
    EXPECT_FALSE(Input::isPointerOverUi({540, 960}));

    // At canvas scale 0.5 the 300x120 label takes 150x60 pixels in the top left corner, x 0..150,
    // y 900..960, so {10, 950} is on it.
    engine::RectTransform& hud = element("Timer", nullptr, {0, 1}, {0, 1}, {0, 1}, {0, 0}, {300, 120});
    engine::Text& timer = hud.sceneObject().addComponent<engine::Text>();
    EXPECT_TRUE(Input::isPointerOverUi({10, 950}));
    timer.raycastTarget = false;
    EXPECT_FALSE(Input::isPointerOverUi({10, 950}));
    timer.raycastTarget = true;
    timer.setEnabled(false);
    EXPECT_FALSE(Input::isPointerOverUi({10, 950}));

    button->sceneObject().setActive(false);
    EXPECT_FALSE(Input::isPointerOverUi({270, 480}));
    button->sceneObject().setActive(true);
    canvasObject->setActive(false); // a disabled canvas is not there
    EXPECT_FALSE(Input::isPointerOverUi({270, 480}));
    canvasObject->setActive(true);
    EXPECT_TRUE(Input::isPointerOverUi({270, 480}));

    // Without an event system the platform knows of no UI.
    events->sceneObject().setActive(false);
    EXPECT_FALSE(Input::isPointerOverUi({270, 480}));
}

} // namespace
