/*
 * Checks how raw touches become gestures, and how an overlay turns those gestures into one icon on
 * a canvas. The gesture test asks a detector directly after each batch of input, without ticking
 * the world. The overlay tests go through frame(), which feeds the input first and then lets the
 * components react in the tick. Both count on a lifted finger still being present in the frame of
 * its lift, so the end of a touch shows one frame later. State carries over between frames, which
 * makes the order of steps part of each test.
 */
#include "_Packages/Quillfen/DemoMode/Scripts/DemoTouch.h"
#include "_Packages/Quillfen/DemoMode/Scripts/DemoTouchIcon.h"
#include "_Packages/Quillfen/DemoMode/Scripts/GestureDetector.h"

#include "tests/unit/hud/HudFixture.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Input;
using namespace Quillfen::DemoMode::Scripts;
using Positions = std::vector<glm::vec2>;

class Gestures : public hud_tests::HudTest {};

// One detector lives through the whole table, so each row starts from the gesture the row before
// it left. Moving or dropping a row changes what the later ones should see.
TEST_F(Gestures, TouchCountsDriveTheGestureStates) {
    GestureDetector detector;
    // The default is read before it is raised to 20, the value the distances below are worked out
    // for.
    EXPECT_FLOAT_EQ(detector.pinchThreshold, 10.f);
    detector.pinchThreshold = 20.f;
    struct Step {
        const char* what;
        std::function<void()> feed;
        GestureType type;
        GesturePhase phase;
        Positions initial, current;
    };
    // All three points share one y, so the gap between fingers is the difference in x: from a2 to
    // b it is 330 - 130 = 200.
    const glm::vec2 a{100, 500}, a2{130, 500}, b{330, 500};
    const std::vector<Step> steps = {
        {"one finger down",
         [&] { Input::touchDown(0, a); },
         GestureType::singleTouch,
         GesturePhase::start,
         {a},
         {a}},
        {"it moves",
         [&] { Input::touchMove(0, a2); },
         GestureType::singleTouch,
         GesturePhase::going,
         {a},
         {a2}},
        {"a second finger",
         [&] { Input::touchDown(1, b); },
         GestureType::doubleTouch,
         GesturePhase::start,
         {a2, b},
         {a2, b}},
        {"spread by exactly the threshold",
         [&] {
             // The gap grows to 350 - 130 = 220. A change of 20 only equals the threshold, so the
             // current position follows but the type stays.
             Input::touchMove(1, {350, 500});
         },
         GestureType::doubleTouch,
         GesturePhase::going,
         {a2, b},
         {a2, {350, 500}}},
        {"spread by 25",
         [&] {
             // Now the gap is 225, a change of 25, which passes the threshold. The type changes in
             // the middle of the gesture: the phase stays at going and the initial positions are
             // kept.
             Input::touchMove(1, {355, 500});
         },
         GestureType::pinchZoomIn,
         GesturePhase::going,
         {a2, b},
         {a2, {355, 500}}},
        {"a pinch stays put",
         [&] {
             // The gap shrinks to 70, well below the 200 it started from, yet this does not become
             // a zoom out. Once recognised, a pinch keeps both its type and its positions.
             Input::touchMove(1, {200, 500});
         },
         GestureType::pinchZoomIn,
         GesturePhase::going,
         {a2, b},
         {a2, {355, 500}}},
        {"the second finger lifts",
         [&] {
             // The lifted finger still counts in this frame, so the pinch lasts until the next
             // row, whose feed is empty.
             Input::touchUp(1, {200, 500});
         },
         GestureType::pinchZoomIn,
         GesturePhase::going,
         {a2, b},
         {a2, {355, 500}}},
        {"one finger left", [] {}, GestureType::singleTouch, GesturePhase::start, {a2}, {a2}},
        {"two again",
         [&] { Input::touchDown(1, b); },
         GestureType::doubleTouch,
         GesturePhase::start,
         {a2, b},
         {a2, b}},
        {"closed by 25",
         [&] {
             // The gap is 305 - 130 = 175, which is 25 less than the 200 this new pair started
             // with. The earlier pinch has no say in it.
             Input::touchMove(1, {305, 500});
         },
         GestureType::pinchZoomOut,
         GesturePhase::going,
         {a2, b},
         {a2, {305, 500}}},
        {"a third finger changes nothing",
         [&] {
             // Three touches are no gesture of their own, so the last one is kept with its
             // positions.
             Input::touchDown(2, {10, 10});
         },
         GestureType::pinchZoomOut,
         GesturePhase::going,
         {a2, b},
         {a2, {305, 500}}},
        {"all lift",
         [&] {
             // All three lifts fall in one frame and still count there. The finish comes with the
             // following row, which feeds nothing.
             Input::touchUp(0, a2);
             Input::touchUp(1, {305, 500});
             Input::touchUp(2, {10, 10});
         },
         GestureType::pinchZoomOut,
         GesturePhase::going,
         {a2, b},
         {a2, {305, 500}}},
        {"no touches: positions stay",
         [] {},
         GestureType::none,
         GesturePhase::finish,
         {a2, b},
         {a2, {305, 500}}},
        {"two at once from none",
         [&] {
             // Two fingers landing in the same frame start a double touch without a single touch
             // before it, and their positions replace those kept from the last pinch.
             Input::touchDown(0, {0, 0});
             Input::touchDown(1, {0, 100});
         },
         GestureType::doubleTouch,
         GesturePhase::start,
         {{0, 0}, {0, 100}},
         {{0, 0}, {0, 100}}},
    };
    for (const Step& step : steps) {
        // The new input frame has to open before the feed, so that fingers lifted in the row
        // before drop out of the count.
        Input::beginFrame();
        step.feed();
        // This is a reference into the detector, so the checks read it before the second call
        // below, which may update the same object.
        const Gesture& g = detector.getCurrentGesture();
        EXPECT_EQ(g.type, step.type) << step.what;
        EXPECT_EQ(g.phase, step.phase) << step.what;
        EXPECT_EQ(g.fingers.initialPositions, step.initial) << step.what;
        EXPECT_EQ(g.fingers.currentPositions, step.current) << step.what;
        EXPECT_EQ(&g, &detector.getCurrentGesture()) << "one gesture object, updated in place";
    }
}

class DemoOverlay : public hud_tests::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        Input::setScreenSize(540, 960);
        engine::SceneObject& canvasObject = engine::createUiObject("Canvas", nullptr);
        canvas = &canvasObject.addComponent<engine::Canvas>();
        iconTemplate = std::make_shared<engine::ObjectTemplate>();
        iconTemplate->name = "TouchIcon";
        // The build function runs when a copy is made, so a test can still replace it before the
        // first touch.
        iconTemplate->build = [](engine::SceneObject& root) {
            engine::rectTransformOf(root).setSizeDelta({120.f, 120.f});
            root.addComponent<engine::Image>();
            root.addComponent<DemoTouchIcon>();
        };
    }
    DemoTouch& makeOverlay(bool active) {
        engine::SceneObject& object = engine::createObject("DemoTouch");
        // The object stays inactive until its fields are filled in, so the component wakes with
        // its prefab, canvas and sprites in place.
        object.setActive(false);
        DemoTouch& demo = object.addComponent<DemoTouch>();
        demo.isActive = active;
        demo.singleTouch = "one";
        demo.doubleTouch = "two";
        demo.zoomInPinch = "in";
        demo.zoomOutPinch = "out";
        demo.touchIconPrefab = iconTemplate;
        demo.UICanvas = engine::Ref<engine::Canvas>(canvas);
        object.setActive(true);
        return demo;
    }
    std::vector<DemoTouchIcon*> icons() const { return engine::findObjectsOfType<DemoTouchIcon>(true); }
    // With no icon, at(0) throws and the test fails instead of reading past the end.
    engine::Image& iconImage() const { return *icons().at(0)->getComponent<engine::Image>(); }
    glm::vec2 iconAt() const { return icons().at(0)->getRectTransform().pivotScreenPosition(); }
    void expectIconAt(glm::vec2 p, const char* what) const {
        EXPECT_NEAR(iconAt().x, p.x, 1e-3f) << what;
        EXPECT_NEAR(iconAt().y, p.y, 1e-3f) << what;
    }
    void idle(int frames) {
        for (int i = 0; i < frames; ++i) {
            frame();
        }
    }

    // Not owned: the canvas belongs to the test's world and goes with it.
    engine::Canvas* canvas = nullptr;
    std::shared_ptr<engine::ObjectTemplate> iconTemplate;
};

// A whole touch, from press through move to lift, leaves no icon behind, nor do the idle frames
// after it.
TEST_F(DemoOverlay, SwitchedOffItMakesNothing) {
    makeOverlay(false);
    frame([] { Input::touchDown(0, {100, 100}); });
    frame([] { Input::touchMove(0, {150, 100}); });
    frame([] { Input::touchUp(0, {150, 100}); });
    idle(2);
    EXPECT_TRUE(icons().empty());
}

TEST_F(DemoOverlay, OneIconFollowsTheGestureWithItsPicture) {
    makeOverlay(true);
    frame([] { Input::touchDown(0, {370, 580}); });
    // An assertion, because the lines below index the list without a check.
    ASSERT_EQ(icons().size(), 1u);
    EXPECT_EQ(icons()[0]->sceneObject().parent(), &canvas->sceneObject());
    EXPECT_EQ(iconImage().sprite, "one");
    expectIconAt({370, 580}, "at the finger");
    EXPECT_FALSE(iconImage().raycastTarget) << "the icon must not hide touches from the game";

    frame([] { Input::touchDown(1, {470, 580}); });
    EXPECT_EQ(iconImage().sprite, "two");
    // The middle of 370 and 470 is 420.
    expectIconAt({420, 580}, "midway between two fingers");

    // The overlay hands the detector its own threshold of 20: a spread of 15 is no pinch.
    frame([] { Input::touchMove(1, {485, 580}); });
    EXPECT_EQ(iconImage().sprite, "two");
    // The fingers started 100 apart and are now 495 - 370 = 125 apart, a change of 25. The icon
    // sits at (370 + 495) / 2 = 432.5.
    frame([] { Input::touchMove(1, {495, 580}); });
    EXPECT_EQ(iconImage().sprite, "in");
    expectIconAt({432.5f, 580}, "midway when the pinch was recognised");
    frame([] { Input::touchMove(1, {530, 700}); });
    EXPECT_EQ(iconImage().sprite, "in");
    expectIconAt({432.5f, 580}, "a pinch keeps its place");

    frame([] { Input::touchUp(0, {370, 580}); });
    // The lift frame still shows the pinch; this extra frame is the first with a single finger.
    frame();
    EXPECT_EQ(iconImage().sprite, "one");
    expectIconAt({530, 700}, "the finger that stayed");
    EXPECT_EQ(icons().size(), 1u);
}

// On a desktop the mouse is the finger: a press shows the one-finger icon at the pointer, a drag
// moves it, the release fades it; a finger on a touch screen wins over the mouse.
TEST_F(DemoOverlay, AMousePressAndDragShowAsOneFinger) {
    makeOverlay(true);
    frame([] { Input::mouseMove({300, 400}); });
    EXPECT_TRUE(icons().empty()) << "a mouse that only moves is no touch";
    frame([] { Input::mouseDown(Input::PRIMARY_BUTTON, {300, 400}); });
    ASSERT_EQ(icons().size(), 1u);
    EXPECT_EQ(iconImage().sprite, "one");
    expectIconAt({300, 400}, "at the press");
    frame([] { Input::mouseMove({360, 420}); });
    expectIconAt({360, 420}, "following the drag");
    frame([] { Input::touchDown(0, {100, 100}); });
    expectIconAt({100, 100}, "a finger down wins over the mouse");
    frame([] { Input::touchUp(0, {100, 100}); });
    // The lifted finger still wins in its own frame, so the mouse takes over again only in this
    // one.
    frame();
    expectIconAt({360, 420}, "back with the held mouse");
    frame([] { Input::mouseUp(Input::PRIMARY_BUTTON, {360, 420}); });
    // Taken in the release frame, as the starting point that the fade must fall below.
    const float shown = iconImage().color().a;
    idle(10);
    EXPECT_LT(iconImage().color().a, shown) << "the release fades the icon";
    frame([] { Input::mouseDown(1, {200, 200}); });
    expectIconAt({360, 420}, "the secondary button is no finger");
}

TEST_F(DemoOverlay, FadesOutWhenTouchesEndAndInWhenTheyCome) {
    makeOverlay(true);
    frame([] { Input::touchDown(0, {200, 200}); });
    EXPECT_FLOAT_EQ(iconImage().color().a, 1.f);
    frame([] { Input::touchUp(0, {200, 200}); });
    // The first of these frames only starts the fade, leaving 18 / 60 = 0.3 s of it. The tolerance
    // of 0.05 is less than two frames, each of which takes off about 0.028.
    idle(19); // 0.3 s of the 0.6 s fade-out after the lift
    EXPECT_NEAR(iconImage().color().a, 0.5f, 0.05f);
    // Another 0.5 s is more than the 0.3 s left, so the alpha must stop at zero.
    idle(30);
    EXPECT_FLOAT_EQ(iconImage().color().a, 0.f);

    frame([] { Input::touchDown(0, {300, 300}); });
    idle(6); // the 0.1 s fade-in
    EXPECT_FLOAT_EQ(iconImage().color().a, 1.f);
    const glm::vec4 c = iconImage().color();
    EXPECT_EQ(glm::vec3(c), glm::vec3(1.f)) << "only the alpha fades";
}

TEST_F(DemoOverlay, APausedGameFreezesTheFadeButTheIconStillJumps) {
    makeOverlay(true);
    frame([] { Input::touchDown(0, {200, 200}); });
    frame([] { Input::touchUp(0, {200, 200}); });
    idle(12);
    const float faded = iconImage().color().a;
    // The alpha has to be strictly between the ends, or a frozen fade would look the same as a
    // finished one.
    ASSERT_GT(faded, 0.f);
    ASSERT_LT(faded, 1.f);

    engine::Time::setTimeScale(0.f);
    idle(30);
    EXPECT_FLOAT_EQ(iconImage().color().a, faded);
    // The new touch would normally start a fade-in. With time stopped only the position changes.
    frame([] { Input::touchDown(0, {90, 800}); });
    idle(10);
    expectIconAt({90, 800}, "jumped while paused");
    EXPECT_FLOAT_EQ(iconImage().color().a, faded);
}

TEST_F(DemoOverlay, AnIconTemplateWithoutItsComponentSwitchesTheOverlayOff) {
    iconTemplate->build = [](engine::SceneObject& root) { root.addComponent<engine::Image>(); };
    DemoTouch& demo = makeOverlay(true);
    // Capturing starts before the touch, since the copy and its error come with the first gesture.
    engine::log::Capture log;
    frame([] { Input::touchDown(0, {200, 200}); });
    // The finger stays down here, so an overlay that was still on would try again and log more
    // than one error.
    idle(5);
    EXPECT_FALSE(demo.isActive);
    EXPECT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(canvas->sceneObject().childCount(), 0u) << "no copy is left behind";
}

} // namespace
