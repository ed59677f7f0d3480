#include <cmath>

#include "engine/ui/SafeArea.h"
#include "tests/unit/engine_ui/UiFixture.h"

namespace {

using engine::Canvas;
using engine::Input;
using engine::RectTransform;
using engine::UiRect;
using ui_test::expectRect;

TEST(CanvasScale, ScalesWithScreenSizeByTheLogBlendOfWidthAndHeight) {
    struct Case {
        glm::vec2 screen;
        float match;
        float scale;
    } cases[] = {
        {{1080, 1920}, 0.5f, 1.f},
        {{540, 960}, 0.5f, 0.5f},             // the default window
        {{1080, 2340}, 0.f, 1.f},             // a tall phone matched on width
        {{1080, 2340}, 1.f, 2340.f / 1920.f}, // ... on height
        {{1080, 2340}, 0.5f, std::sqrt(2340.f / 1920.f)},
        {{1920, 1080}, 0.5f, 1.f}, // a landscape desktop: 16/9 * 9/16
        {{0, 0}, 0.5f, 1.f},       // no screen yet
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Canvas::scaleFactorFor(c.screen, {1080, 1920}, c.match), c.scale, 1e-5)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

// The default scale: the whole 1080 x 1920 design fits the safe area on every shape, so nothing
// laid out for it is cut off; the canvas grows past it along the longer side, and follows a
// resize and a changed safe area at once.
TEST(CanvasScale, ExpandFitsTheWholeDesignInTheSafeAreaOfEveryShape) {
    struct Case {
        glm::vec2 screen;
        float scale;
    } cases[] = {
        {{540, 960}, 0.5f},           // the design's own shape
        {{360, 640}, 1.f / 3.f},      // a small phone
        {{432, 960}, 0.4f},           // a tall one: the width decides
        {{800, 800}, 800.f / 1920.f}, // square: the height decides
        {{1280, 720}, 0.375f},        // landscape
        {{1920, 1080}, 0.5625f},      // a desktop in full screen
        {{0, 0}, 1.f},                // no screen yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        EXPECT_NEAR(Canvas::expandScaleFor(c.screen, {1080, 1920}), c.scale, 1e-5);
        if (c.screen.x > 0) {
            const glm::vec2 units = c.screen / Canvas::expandScaleFor(c.screen, {1080, 1920});
            EXPECT_GE(units.x, 1080.f - 1e-2f);
            EXPECT_GE(units.y, 1920.f - 1e-2f);
        }
    }
}

struct LayoutTest : ui_test::UiFixture {};

TEST_F(LayoutTest, TheCanvasScaleFollowsTheScreenAndTheSafeArea) {
    EXPECT_EQ(canvas->scaleMode, engine::CanvasScaleMode::Expand);
    Input::setScreenSize(1280, 720);
    EXPECT_NEAR(canvas->scaleFactor(), 0.375f, 1e-5);
    Input::setScreenSize(800, 800);
    EXPECT_NEAR(canvas->scaleFactor(), 800.f / 1920.f, 1e-5);
    // A notch and a home bar take 100 pixels off the top and the bottom of a tall phone.
    Input::setScreenSize(1080, 2340);
    engine::SafeArea::setDeviceSafeArea(UiRect{0, 100, 1080, 2140});
    EXPECT_NEAR(canvas->scaleFactor(), 1.f, 1e-5);
    Input::setScreenSize(1080, 2000);
    engine::SafeArea::setDeviceSafeArea(UiRect{0, 100, 1080, 1800});
    EXPECT_NEAR(canvas->scaleFactor(), 1800.f / 1920.f, 1e-5);
    engine::SafeArea::setDeviceSafeArea(std::nullopt);
    // The old blend, on request.
    canvas->scaleMode = engine::CanvasScaleMode::MatchWidthOrHeight;
    Input::setScreenSize(1920, 1080);
    EXPECT_NEAR(canvas->scaleFactor(), 1.f, 1e-5);
}

TEST_F(LayoutTest, RectanglesFollowAnchorsPivotAndSizeAtTwoScreenSizes) {
    struct Case {
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot, position, size;
        UiRect full; // at 1080x1920 (scale 1)
    } cases[] = {
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {440, 910, 200, 100}},
        {"centred, moved", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {-40, 60}, {200, 100}, {400, 970, 200, 100}},
        {"bottom left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        {"top right", {1, 1}, {1, 1}, {1, 1}, {-16, -16}, {120, 80}, {944, 1824, 120, 80}},
        {"pivot at a corner of a centred anchor",
         {.5f, .5f},
         {.5f, .5f},
         {1, 0},
         {0, 0},
         {200, 100},
         {340, 960, 200, 100}},
        {"top bar", {0, 1}, {1, 1}, {.5f, 1}, {0, -100}, {0, 200}, {0, 1620, 1080, 200}},
        {"stretched, inset", {0, 0}, {1, 1}, {.5f, .5f}, {-10, -10}, {-40, -60}, {10, 20, 1040, 1860}},
        {"left half", {0, 0}, {.5f, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0, 540, 1920}},
    };
    for (const Case& c : cases) {
        RectTransform& r = element(c.name, nullptr, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
        SCOPED_TRACE(c.name);
        Input::setScreenSize(1080, 1920);
        expectRect(r.screenRect(), c.full);
        Input::setScreenSize(540, 960); // the same layout at half the pixels
        expectRect(r.screenRect(), UiRect{c.full.x / 2, c.full.y / 2, c.full.width / 2, c.full.height / 2});
        EXPECT_NEAR(r.rect().width, c.full.width, 1e-3); // own units do not change with the screen
    }
}

TEST_F(LayoutTest, OffsetsAreTheCornersAgainstTheAnchors) {
    RectTransform& r = element("panel", nullptr, {0, 0}, {1, 1}, {.25f, .75f}, {0, 0}, {0, 0});
    r.setOffsetMin({10, 20});
    r.setOffsetMax({-30, -40});
    EXPECT_EQ(r.offsetMin(), glm::vec2(10, 20));
    EXPECT_EQ(r.offsetMax(), glm::vec2(-30, -40));
    expectRect(r.screenRect(), UiRect{10, 20, 1040, 1860});
    r.stretch();
    expectRect(r.screenRect(), UiRect{0, 0, 1080, 1920});
}

TEST_F(LayoutTest, ChildrenFollowTheirParentAndItsScale) {
    RectTransform& panel = element("panel", nullptr, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100});
    RectTransform& child =
        element("child", &panel.sceneObject(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {25, 0}, {50, 50});
    RectTransform& corner = element("corner", &panel.sceneObject(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {20, 20});
    expectRect(child.screenRect(), UiRect{540, 935, 50, 50});
    expectRect(corner.screenRect(), UiRect{620, 990, 20, 20});

    // Growing the panel (as a window's opening animation does) grows its children about its pivot.
    panel.transform().setLocalScale({2, 2, 1});
    expectRect(child.screenRect(), UiRect{540, 910, 100, 100});
    expectRect(corner.screenRect(), UiRect{700, 1020, 40, 40});

    glm::vec2 local{-1.f};
    ASSERT_TRUE(RectTransform::screenPointToLocalPointInRectangle(child, {600, 970}, local));
    EXPECT_NEAR(local.x, 5.f, 1e-4);
    EXPECT_NEAR(local.y, 5.f, 1e-4);
    EXPECT_TRUE(RectTransform::rectangleContainsScreenPoint(child, {600, 970}));
    EXPECT_FALSE(RectTransform::rectangleContainsScreenPoint(child, {500, 970}));

    // Moving a pivot onto a screen point, whatever the scale above it.
    Input::setScreenSize(540, 960);
    child.setPivotScreenPosition({300, 500});
    EXPECT_NEAR(child.pivotScreenPosition().x, 300.f, 1e-3);
    EXPECT_NEAR(child.pivotScreenPosition().y, 500.f, 1e-3);

    panel.transform().setLocalScale({0, 0, 1});
    EXPECT_FALSE(RectTransform::screenPointToLocalPointInRectangle(child, {1, 1}, local));
}

TEST_F(LayoutTest, CanvasCoversTheScreenInItsOwnUnits) {
    RectTransform& r = *canvasObject->getComponent<RectTransform>();
    Input::setScreenSize(540, 960);
    expectRect(r.rect(), UiRect{-540, -960, 1080, 1920});
    expectRect(r.screenRect(), UiRect{0, 0, 540, 960});
    Input::setScreenSize(1080, 2340);
    expectRect(r.screenRect(), UiRect{0, 0, 1080, 2340});
}

} // namespace
