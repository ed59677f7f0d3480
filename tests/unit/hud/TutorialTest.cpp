/*
 * Checks the finger image's slide to the left: its pace, the stop at a quarter of the screen
 * width, the pause and the speed it really uses. The fixture fixes the screen at 540 by 960,
 * builds canvas, finger and tutorial, and then only steps frames and reads the finger's pivot in
 * screen pixels. makeTutorial has to run before fingerAt(), because it sets the finger pointer,
 * and it sets it anew for each world.
 */
#include "Scripts/Ui/Tutorial.h"

#include "tests/unit/hud/HudFixture.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

namespace {

constexpr float WIDTH = 540.f; // screen pixels; the canvas is scaled by 0.5
constexpr float QUARTER = WIDTH / 4.f;

class SwipeTutorial : public hud_tests::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        engine::Input::setScreenSize(540, 960);
    }
    // A finger at a screen point and the tutorial, as the scene sets them up.
    Ui::Tutorial& makeTutorial(glm::vec2 fingerAt, float sceneFingerSpeed = 100.f) {
        engine::SceneObject& canvas = engine::createUiObject("Canvas", nullptr);
        canvas.addComponent<engine::Canvas>();
        engine::SceneObject& fingerObject = engine::createUiObject("Finger", &canvas);
        finger = &engine::rectTransformOf(fingerObject);
        finger->setPivotScreenPosition(fingerAt);
        engine::Image& image = fingerObject.addComponent<engine::Image>();
        Ui::Tutorial& tutorial = engine::createObject("Tutorial").addComponent<Ui::Tutorial>();
        tutorial.fingerImage = engine::Ref<engine::Image>(&image);
        tutorial.fingerSpeed = sceneFingerSpeed;
        return tutorial;
    }
    glm::vec2 fingerAt() const { return finger->pivotScreenPosition(); }
    void runSeconds(float seconds) {
        // Adding a half rounds to the nearest frame count, so 0.75 s gives 45 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) {
            frame();
        }
    }

    engine::RectTransform* finger = nullptr;
};

TEST_F(SwipeTutorial, SlidesLeftAboutAThirdOfTheWidthASecondAndStopsAtAQuarter) {
    makeTutorial({0.9f * WIDTH, 300.f});
    runSeconds(1.f);
    const float covered = 0.9f * WIDTH - fingerAt().x;
    EXPECT_GT(covered, 0.25f * WIDTH);
    EXPECT_LT(covered, 0.4f * WIDTH);
    EXPECT_FLOAT_EQ(fingerAt().y, 300.f);

    // From 486 to 135 is 351 pixels, about two seconds at a third of the width a second, so five
    // more are plenty.
    runSeconds(5.f);
    const float stoppedAt = fingerAt().x;
    EXPECT_LE(stoppedAt, QUARTER);
    // One step is at most 540 / 60 = 9 pixels, so the finger rests between 126 and 135.
    EXPECT_GT(stoppedAt, QUARTER - WIDTH / 60.f - 0.01f) << "one step past the quarter at most";
    runSeconds(1.f);
    EXPECT_FLOAT_EQ(fingerAt().x, stoppedAt);
    // The slide's routine has to end at the stop instead of idling on.
    EXPECT_EQ(world->world().routineCount(), 0u);
}

TEST_F(SwipeTutorial, AFingerAtOrLeftOfAQuarterDoesNotMove) {
    // Exactly 135 already counts as arrived, so not even one step is taken.
    for (float x : {QUARTER, 40.f}) {
        world.emplace();
        makeTutorial({x, 500.f});
        runSeconds(1.f);
        EXPECT_FLOAT_EQ(fingerAt().x, x);
    }
}

TEST_F(SwipeTutorial, StandsStillWhileTheGameIsPaused) {
    // Time stops before the tutorial exists, so its very first step is held too.
    engine::Time::setTimeScale(0.f);
    makeTutorial({0.9f * WIDTH, 300.f});
    runSeconds(2.f);
    EXPECT_FLOAT_EQ(fingerAt().x, 0.9f * WIDTH);
    engine::Time::setTimeScale(1.f);
    runSeconds(0.5f);
    EXPECT_LT(fingerAt().x, 0.9f * WIDTH);
}

TEST_F(SwipeTutorial, TheDistanceDoesNotDependOnTheScenesFingerSpeed) {
    std::vector<float> after;
    for (float sceneSpeed : {100.f, 5000.f, 0.f}) {
        world.emplace();
        Ui::Tutorial& tutorial = makeTutorial({0.9f * WIDTH, 300.f}, sceneSpeed);
        runSeconds(0.75f);
        // Scene values of 100, 5000 and 0 are all replaced by the screen width, 540.
        EXPECT_FLOAT_EQ(tutorial.fingerSpeed, WIDTH);
        after.push_back(fingerAt().x);
    }
    EXPECT_FLOAT_EQ(after[1], after[0]);
    EXPECT_FLOAT_EQ(after[2], after[0]);
    EXPECT_LT(after[0], 0.9f * WIDTH);
}

} // namespace
