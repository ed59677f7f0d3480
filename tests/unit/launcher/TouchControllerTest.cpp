#include "Scripts/GameSystem/TouchController.h"

#include "tests/support/ScopedWorld.h"

#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using engine::Input;
using GameSystem::TouchController;

class TouchInput : public testing::Test {
protected:
    void SetUp() override {
        Input::reset();
        Input::setScreenSize(1000, 2000);
        TouchController::registerTemplate();
        controller = TouchController::getInstanceOnScene();
        ASSERT_NE(controller, nullptr);
        controller->onTouchDown.subscribe(engine::HandlerId::of(this, 1), [this] { ++downs; });
        controller->onTouchUp.subscribe(engine::HandlerId::of(this, 2), [this] { ++ups; });
    }
    void TearDown() override {
        Input::reset();
        engine::Templates::remove(TouchController::RESOURCE_PATH_TO_PREFAB);
    }

    // One frame whose input is what `feed` sends, as the platform delivers it.
    void frame(const std::function<void()>& feed = {}) {
        Input::beginFrame();
        if (feed) {
            feed();
        }
        world.world().tick(1.f / 60.f);
    }

    testing_support::ScopedWorld world;
    TouchController* controller = nullptr;
    int downs = 0;
    int ups = 0;
};

TEST_F(TouchInput, MadeOncePerSceneFromItsTemplateWithTheScreenSize) {
    engine::log::Capture capture;
    engine::Ref<TouchController> first(controller);
    engine::SceneRegistry::add("Tests/Launcher/Empty", [](engine::Scene&) {});
    engine::world().loadSceneNow("Tests/Launcher/Empty");
    engine::SceneRegistry::remove("Tests/Launcher/Empty");
    EXPECT_FALSE(first);
    TouchController* second = TouchController::getInstanceOnScene();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(TouchController::getInstanceOnScene(), second);
    EXPECT_EQ(capture.count("Instantiation of Singletons/TouchController for GameSystem.TouchController"),
              1u);
    EXPECT_EQ(second->screenSize, glm::vec2(1000.f, 2000.f));
}

TEST_F(TouchInput, MousePressDragAndReleaseGiveOneTouchWithItsDistances) {
    frame([] { Input::mouseDown(Input::PRIMARY_BUTTON, {100.f, 400.f}); });
    EXPECT_EQ(downs, 1);
    EXPECT_TRUE(controller->isTouching());
    EXPECT_EQ(controller->touchStart, glm::vec2(100.f, 400.f));
    EXPECT_EQ(controller->getHorizontalDistanceScreenPercent(), 0.f);

    frame([] { Input::mouseMove({350.f, 900.f}); });
    EXPECT_EQ(controller->currentTouchPos, glm::vec2(350.f, 900.f));
    EXPECT_FLOAT_EQ(controller->getHorizontalDistance(), 250.f);
    EXPECT_FLOAT_EQ(controller->getVerticalDistance(), 500.f);
    EXPECT_FLOAT_EQ(controller->getHorizontalDistanceScreenPercent(), 0.25f);
    EXPECT_FLOAT_EQ(controller->getVerticalDistanceScreenPercent(), 0.25f);

    frame([] { Input::mouseUp(Input::PRIMARY_BUTTON, {350.f, 900.f}); });
    EXPECT_EQ(ups, 1);
    EXPECT_FALSE(controller->isTouching());
    EXPECT_EQ(controller->touchStart, glm::vec2(0.f));
    EXPECT_EQ(controller->currentTouchPos, glm::vec2(0.f));
    frame();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
}

TEST_F(TouchInput, FingerTouchFollowsItsMovesAndEndsOnCancel) {
    frame([] { Input::touchDown(0, {500.f, 500.f}); });
    EXPECT_EQ(downs, 1);
    frame([] { Input::touchMove(0, {420.f, 520.f}); });
    EXPECT_FLOAT_EQ(controller->getHorizontalDistance(), -80.f);
    frame(); // stationary: the position stays
    EXPECT_EQ(controller->currentTouchPos, glm::vec2(420.f, 520.f));
    frame([] { Input::touchCancel(0); });
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(controller->currentTouchPos, glm::vec2(0.f));
}

// A press belongs to what it began on: one that began on a button is the UI's until it is
// lifted, wherever it goes; a swipe that began on the field moves and kicks over the HUD too, and
// the next press starts afresh (no jump of the aim).
TEST_F(TouchInput, APressBelongsToWhatItBeganOn) {
    Input::setUiHitTest([](glm::vec2 p) { return p.x > 900.f; });

    // Begun over a button, dragged onto the field and lifted there: nothing for the controller.
    frame([] { Input::touchDown(0, {950.f, 50.f}); });
    frame([] { Input::touchMove(0, {500.f, 500.f}); });
    frame([] { Input::touchUp(0, {500.f, 500.f}); });
    frame();
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(ups, 0);
    EXPECT_FALSE(controller->isTouching());
    // The same with the mouse.
    frame([] { Input::mouseDown(Input::PRIMARY_BUTTON, {990.f, 10.f}); });
    frame([] { Input::mouseMove({400.f, 400.f}); });
    frame([] { Input::mouseUp(Input::PRIMARY_BUTTON, {400.f, 400.f}); });
    EXPECT_EQ(downs, 0);

    // Begun on the field: the moves over the UI count and the release there ends the swipe.
    frame([] { Input::touchDown(0, {500.f, 500.f}); });
    frame([] { Input::touchMove(0, {960.f, 500.f}); });
    EXPECT_EQ(controller->currentTouchPos, glm::vec2(960.f, 500.f));
    frame([] { Input::touchUp(0, {960.f, 500.f}); });
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_FALSE(controller->isTouching());

    // The next press measures from its own start.
    frame([] { Input::touchDown(0, {700.f, 500.f}); });
    frame([] { Input::touchMove(0, {800.f, 500.f}); });
    EXPECT_FLOAT_EQ(controller->getHorizontalDistance(), 100.f);
    frame([] { Input::touchUp(0, {800.f, 500.f}); });
    EXPECT_EQ(ups, 2);

    // A mouse pointer resting over the UI does not keep a finger from the field.
    frame([] { Input::mouseMove({990.f, 10.f}); });
    frame([] { Input::touchDown(0, {500.f, 500.f}); });
    EXPECT_EQ(downs, 3);
}

TEST_F(TouchInput, TheUiIsHitTestedOnlyWhenAPressBegins) {
    int tests = 0;
    Input::setUiHitTest([&](glm::vec2) {
        ++tests;
        return false;
    });
    frame([] { Input::mouseMove({500.f, 500.f}); });
    frame();
    EXPECT_EQ(tests, 0);

    struct Step {
        std::function<void()> feed;
        bool tested;
    };
    const Step steps[] = {
        {[] { Input::mouseDown(0, {500.f, 500.f}); }, true}, {{}, false}, // held
        {[] { Input::mouseUp(0, {500.f, 500.f}); }, false},  {{}, false},
        {[] { Input::touchDown(0, {500.f, 500.f}); }, true}, {{}, false}, // resting on the screen
        {[] { Input::touchUp(0, {500.f, 500.f}); }, false},  {{}, false},
    };
    for (const Step& step : steps) {
        tests = 0;
        frame(step.feed);
        EXPECT_EQ(tests > 0, step.tested);
    }
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(ups, 2);
}

// A window resized during a swipe: the swipe is a share of the new width from that frame on.
TEST_F(TouchInput, TheSwipeScaleFollowsTheScreensSize) {
    frame([] { Input::touchDown(0, {100.f, 500.f}); });
    frame([] { Input::touchMove(0, {350.f, 500.f}); });
    EXPECT_FLOAT_EQ(controller->getHorizontalDistanceScreenPercent(), 0.25f);
    Input::setScreenSize(500, 800);
    frame();
    EXPECT_EQ(controller->screenSize, glm::vec2(500.f, 800.f));
    EXPECT_FLOAT_EQ(controller->getHorizontalDistanceScreenPercent(), 0.5f);
}

} // namespace

namespace {

// The keyboard plays the swipe: a held arrow begins a touch and swipes it sideways at the key
// speed (never beyond the reach), the aim stays between presses, and Space ends the touch.
TEST_F(TouchInput, ArrowKeysSwipeAndSpaceEndsTheTouch) {
    const float width = 1000.f;
    frame([] { Input::keyDown("Right"); });
    EXPECT_EQ(downs, 1);
    EXPECT_TRUE(controller->isTouchingByKeys());
    for (int i = 0; i < 59; ++i) {
        frame();
    }
    // About a second held (the first frame only begins the touch): a quarter of the width.
    EXPECT_NEAR(controller->getHorizontalDistanceScreenPercent(), 0.25f, 0.01f);
    frame([] { Input::keyUp("Right"); });
    const float kept = controller->getHorizontalDistance();
    for (int i = 0; i < 30; ++i) {
        frame();
    }
    EXPECT_FLOAT_EQ(controller->getHorizontalDistance(), kept) << "the aim stays while no key is held";
    EXPECT_EQ(ups, 0) << "letting go of an arrow does not kick";

    frame([] { Input::keyDown("Left"); });
    for (int i = 0; i < 5 * 60; ++i) {
        frame();
    }
    EXPECT_NEAR(controller->getHorizontalDistance(), -controller->keySwipeReach * width, 0.01f)
        << "held long, the swipe stops at its reach";
    frame([] { Input::keyUp("Left"); });
    frame([] { Input::keyDown("Space"); });
    EXPECT_EQ(ups, 1);
    EXPECT_FALSE(controller->isTouching());
    EXPECT_FLOAT_EQ(controller->getHorizontalDistance(), 0.f);
    EXPECT_EQ(downs, 1);

    // Space alone is a tap: down and up at once, with no swipe.
    frame([] { Input::keyUp("Space"); });
    frame([] { Input::keyDown("Space"); });
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(ups, 2);
}

// The mouse takes over the keys' aim (same distance from its own start) and its release kicks;
// keys wait while a finger or the mouse has the touch, and a text field keeps the keys.
TEST_F(TouchInput, APointerTakesOverTheKeysAimAndKeysWaitForAPointer) {
    frame([] { Input::keyDown("Right"); });
    for (int i = 0; i < 29; ++i) {
        frame();
    }
    frame([] { Input::keyUp("Right"); });
    const float aimed = controller->getHorizontalDistance();
    ASSERT_GT(aimed, 50.f);
    frame([] { Input::mouseDown(Input::PRIMARY_BUTTON, {300.f, 400.f}); });
    EXPECT_FALSE(controller->isTouchingByKeys());
    EXPECT_NEAR(controller->getHorizontalDistance(), aimed, 1e-3f);
    frame([] { Input::mouseMove({320.f, 400.f}); });
    EXPECT_NEAR(controller->getHorizontalDistance(), aimed + 20.f, 1e-3f);
    EXPECT_EQ(downs, 1);
    frame([] { Input::keyDown("Space"); });
    EXPECT_EQ(ups, 0) << "Space does not end the mouse's touch";
    frame([] { Input::mouseUp(Input::PRIMARY_BUTTON, {320.f, 400.f}); });
    EXPECT_EQ(ups, 1);

    frame([] { Input::keyUp("Space"); });
    Input::setTextInputWanted(true);
    frame([] { Input::keyDown("Left"); });
    EXPECT_EQ(downs, 1) << "keys typed into a text field are no swipe";
    Input::setTextInputWanted(false);
}

} // namespace
