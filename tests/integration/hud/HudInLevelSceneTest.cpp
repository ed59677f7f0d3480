/*
 * Runs levels of the game and checks what the player sees on the screen: labels, counters, camera,
 * finger hint, aiming line, touch overlay and the placing of the HUD. Tests drive the scene by
 * starting a level, then setting stats, raising bus events or feeding touches inside a frame, and
 * read the results from the live components. Tests that go through several screen shapes reset the
 * world, register the content again, set the screen size and only then start the level. The screen
 * size is shared by the whole process, so these tests put it back when they are done.
 */
#include "Scripts/GameSystem/CameraFitter.h"
#include "Scripts/GameSystem/Events/LevelEventBus.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/Level/LevelManager.h"
#include "Scripts/MergeObjectProvider.h"
#include "Scripts/Tutorial/TrajectoryHelper.h"
#include "Scripts/Ui/Tutorial.h"
#include "Scripts/Ui/Widgets/EggCounter.h"
#include "Scripts/Ui/Widgets/GoalCounter.h"
#include "Scripts/Ui/Widgets/LevelLabel.h"
#include "_Packages/Quillfen/DemoMode/Scripts/DemoTouch.h"
#include "_Packages/Quillfen/DemoMode/Scripts/DemoTouchIcon.h"

#include "tests/integration/level_scene/LevelSceneFixture.h"

#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace {

using engine::Input;
using GameSystem::MergeObjectLevel;
using GameSystem::Events::LevelEventBus;

// The real level scene, headless, at a 9:16 screen, from a fresh game state of its own.
class HudInLevelScene : public level_scene_tests::LevelSceneTest {
protected:
    // The base set-up runs first, then the fixture listens on the shared bus under an id made of
    // its own address and 1; the same pair is needed again to unsubscribe.
    void SetUp() override {
        LevelSceneTest::SetUp();
        LevelEventBus::getInstance().onOutOfEggs.subscribe(engine::HandlerId::of(this, 1),
                                                           [this] { ++outOfEggs; });
    }
    // The handler captures this fixture while the bus is a shared instance, so it has to go before
    // the fixture does, or a later event would call into a dead object.
    void TearDown() override {
        LevelEventBus::getInstance().onOutOfEggs.unsubscribe(engine::HandlerId::of(this, 1));
        LevelSceneTest::TearDown();
    }

    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            frame();
        }
    }
    // A count other than one is recorded as a failure but does not stop the test, since a fatal
    // assertion can't be used in a function that returns a value. With none found, at(0) throws
    // and ends the test; with several, the first is used.
    template <class T> static T& only() {
        const std::vector<T*> found = engine::findObjectsOfType<T>(true);
        EXPECT_EQ(found.size(), 1u);
        return *found.at(0);
    }

    // Raised only by the bus handler; googletest builds a new fixture for each test, so it starts
    // at 0 every time.
    int outOfEggs = 0;
};

TEST_F(HudInLevelScene, ShowsTheLevelTheEggsAndOneCounterPerGoalThatFollowsTheMerges) {
    startLevel(1);
    // Levels are started by an index from 0 but shown from 1, so index 1 reads "Level 2".
    EXPECT_EQ(only<Ui::Widgets::LevelLabel>().getComponent<engine::Text>()->text(), "Level 2");
    const engine::Text& eggs = *only<Ui::Widgets::EggCounter>().eggCounterLabel;
    EXPECT_EQ(eggs.text(), std::to_string(stats().eggs.value()));

    const auto& goals =
        GameSystem::Level::LevelManager::getInstance()->getCurrentLevel().levelParams.levelGoals;
    // Fatal, because goals[0] is read straight after.
    ASSERT_EQ(goals.size(), 1u);
    const MergeObjectLevel kind = goals[0].mergeObjectLevel;
    const std::string target = std::to_string(goals[0].expectedCount);
    Ui::Widgets::GoalCounter& counter = only<Ui::Widgets::GoalCounter>();
    EXPECT_EQ(counter.targetMergeLevel, kind);
    EXPECT_EQ(counter.label->text(), "0/" + target);
    EXPECT_EQ(counter.goalPreview->objectTemplate(),
              MergeObjectProvider::getInstance()->getObjectPrefabOfLevel(kind));

    // The goal processor counts a merge that breeds the goal's kind; the counter shows it.
    LevelEventBus::getInstance().triggerObjectMerged(
        static_cast<MergeObjectLevel>(static_cast<int>(kind) - 1), kind);
    // The merge was raised by hand, from the kind one below the goal's. No frame runs in between,
    // so the label has to change within the event call itself.
    EXPECT_EQ(counter.label->text(), "1/" + target);

    // The label is read right after each setValue, without a frame, so it must follow the value at
    // once.
    stats().eggs.setValue(1);
    EXPECT_EQ(eggs.text(), "1");
    EXPECT_EQ(outOfEggs, 0);
    stats().eggs.setValue(0);
    EXPECT_EQ(eggs.text(), "0");
    // An animal still waits at the launcher: the level is not out of eggs.
    runFor(5.f);
    // Checked again after the wait, so that a report that comes late would be counted too.
    EXPECT_EQ(outOfEggs, 0);
}

TEST_F(HudInLevelScene, TheCameraTakesThePresetForTheScreen) {
    startLevel(1);
    const GameSystem::CameraFitter& fitter = only<GameSystem::CameraFitter>();
    const auto preset =
        std::find_if(fitter.presets.begin(), fitter.presets.end(), [](const GameSystem::CameraPreset& p) {
            // 1080/1920 is 0.5625; the tolerance takes ratios between 0.52 and 0.60, and the first
            // preset in that range wins.
            return std::fabs(p.aspectRatio - 0.56f) < 0.04f;
        });
    ASSERT_NE(preset, fitter.presets.end()) << "the level scene has a preset for 9:16 phones";
    const engine::Camera& camera = *engine::Camera::main();
    EXPECT_FLOAT_EQ(camera.orthographicSize, preset->orthoSize);
    EXPECT_EQ(camera.transform().position(), preset->cameraPosition);
}

// In every window shape the hand slides over the field towards the launcher's left and stops at
// a quarter of the field's width, the hint text stays within the field, and a resize takes both
// along.
TEST_F(HudInLevelScene, TheFirstLevelSlidesTheFingerHintOverTheFieldToAQuarterOfIt) {
    // Packs three screen x positions in pixels: x is the field's left edge, y its right edge, z
    // the launcher. They depend on the camera, so they are measured again after a resize.
    const auto field = [](const Ui::Tutorial& tutorial) {
        const engine::Camera& camera = *engine::Camera::main();
        const glm::vec3 at = tutorial.launcher->transform().position();
        const float left = camera.worldToScreenPoint(at - glm::vec3(tutorial.fieldHalfWidth, 0.f, 0.f)).x;
        const float right = camera.worldToScreenPoint(at + glm::vec3(tutorial.fieldHalfWidth, 0.f, 0.f)).x;
        return glm::vec3(left, right, camera.worldToScreenPoint(at).x);
    };
    // Each shape is paired with the one it is resized to: tall to wide, wide to square, square to
    // tall.
    for (const auto& [w, h, resizedW, resizedH] :
         {std::tuple{1080, 1920, 1280, 720}, std::tuple{1280, 720, 800, 800},
          std::tuple{800, 800, 1080, 1920}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h << " then " << resizedW << "x" << resizedH);
        world.world().reset();
        registerContent();
        engine::Input::setScreenSize(w, h);
        startLevel(0);
        const Ui::Tutorial& tutorial = only<Ui::Tutorial>();
        ASSERT_TRUE(tutorial.launcher);
        const engine::RectTransform& finger = *tutorial.fingerImage->rectTransform();
        const engine::RectTransform& hint = *tutorial.label->rectTransform();
        glm::vec3 span = field(tutorial);
        const float startX = finger.pivotScreenPosition().x;
        EXPECT_GT(startX, span.z) << "the hand starts right of the launcher";
        EXPECT_LT(startX, span.y) << "the hand starts on the field";
        run(60);
        EXPECT_LT(finger.pivotScreenPosition().x, startX);
        run(600);
        // With a field from 100 to 900 pixels the quarter is at 300, and the hand must rest above
        // 273.3 and at most at 300: it may overshoot by less than a thirtieth of the width.
        const float quarter = span.x + (span.y - span.x) / 4.f;
        EXPECT_LE(finger.pivotScreenPosition().x, quarter);
        EXPECT_GT(finger.pivotScreenPosition().x, quarter - (span.y - span.x) / 30.f);
        EXPECT_GE(hint.screenRect().x, span.x);
        EXPECT_LE(hint.screenRect().xMax(), span.y);

        engine::Input::setScreenSize(resizedW, resizedH);
        run(2);
        span = field(tutorial);
        // Two frames after the resize the hand need only be between the field's left edge and the
        // launcher; the exact quarter is not asked for here.
        EXPECT_GE(finger.pivotScreenPosition().x, span.x) << "the hand was left off the field";
        EXPECT_LT(finger.pivotScreenPosition().x, span.z);
        EXPECT_GE(hint.screenRect().x, span.x);
        EXPECT_LE(hint.screenRect().xMax(), span.y);
    }
    engine::Input::setScreenSize(WIDTH, HEIGHT);

    world.world().reset();
    registerContent();
    startLevel(1);
    EXPECT_TRUE(engine::findObjectsOfType<Ui::Tutorial>(true).empty()) << "only the first level has the hint";
}

// The aiming line and its bounce segment pulse alike, each within its own bounds.
TEST_F(HudInLevelScene, TheAimingLinePulsesWithinTheScenesBoundsWhileATouchLasts) {
    startLevel(1);
    const std::vector<Tutorial::TrajectoryHelper*> pulses =
        engine::findObjectsOfType<Tutorial::TrajectoryHelper>(true);
    ASSERT_EQ(pulses.size(), 2u) << "the aiming line and its bounce";
    const engine::LineRenderer& aim = *launcher()->trajectory;
    frame([] { Input::touchDown(0, {540.f, 300.f}); });
    ASSERT_TRUE(aim.enabled());
    // Both start at the opposite end of the range, so the first sample replaces them.
    std::vector<int> lowest(pulses.size(), 255), highest(pulses.size(), 0);
    for (int i = 0; i < 70; ++i) {
        frame();
        for (std::size_t p = 0; p < pulses.size(); ++p) {
            const auto& line = *pulses[p]->getComponent<engine::LineRenderer>();
            // Brings the colour's 0 to 1 alpha to the 0 to 255 scale of minAlpha and maxAlpha; 0.5
            // becomes 128.
            const int a = static_cast<int>(std::lround(line.sharedMaterial()->color.a * 255.f));
            lowest[p] = std::min(lowest[p], a);
            highest[p] = std::max(highest[p], a);
        }
    }
    for (std::size_t p = 0; p < pulses.size(); ++p) {
        SCOPED_TRACE(pulses[p]->sceneObject().name());
        EXPECT_GE(lowest[p], pulses[p]->minAlpha);
        EXPECT_LE(highest[p], pulses[p]->maxAlpha);
        // Staying within the bounds would also hold for a line that never pulses, so the swing is
        // checked too: with bounds 100 and 200 it must be more than 75.
        EXPECT_GT(highest[p] - lowest[p], (pulses[p]->maxAlpha - pulses[p]->minAlpha) * 3 / 4)
            << "a whole pulse in a second";
    }
    frame([] { Input::touchUp(0, {540.f, 300.f}); });
}

// The same touch is made twice, first with the overlay as the scene sets it, then with it switched
// on, so only the switch can explain the icon.
TEST_F(HudInLevelScene, TheDemoOverlayIsOffUntilSwitchedOnThenShowsTouchesOnTheHud) {
    startLevel(1);
    Quillfen::DemoMode::Scripts::DemoTouch& demo = only<Quillfen::DemoMode::Scripts::DemoTouch>();
    frame([] { Input::touchDown(0, {300.f, 400.f}); });
    frame([] { Input::touchUp(0, {300.f, 400.f}); });
    run(2);
    EXPECT_TRUE(engine::findObjectsOfType<Quillfen::DemoMode::Scripts::DemoTouchIcon>(true).empty());

    demo.isActive = true;
    frame([] { Input::touchDown(0, {300.f, 400.f}); });
    const auto icons = engine::findObjectsOfType<Quillfen::DemoMode::Scripts::DemoTouchIcon>(true);
    // Looked for while the finger is still down, one frame after the touch.
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_NE(icons[0]->sceneObject().getComponentInParent<engine::Canvas>(), nullptr);
    const glm::vec2 at = icons[0]->getRectTransform().pivotScreenPosition();
    EXPECT_NEAR(at.x, 300.f, 1e-2f);
    EXPECT_NEAR(at.y, 400.f, 1e-2f);
    frame([] { Input::touchUp(0, {300.f, 400.f}); });
}

} // namespace

namespace {

// The pause button covers no part of the field, on phones (540x960 is a camera preset, 360x640
// its ratio at the smallest size) as in other shapes; in a wide window the goals stand close to
// the field's left fence and the egg counter close to its right one, and a narrow window again
// puts the egg counter back in its corner.
TEST_F(HudInLevelScene, ThePauseButtonIsOffTheFieldAndAWideHudStandsByTheField) {
    // Projects two opposite ground corners, fences included, so the rectangle covers the fence's
    // outer edge and not just the playable area.
    const auto fieldOnScreen = [] {
        const engine::Camera& camera = *engine::Camera::main();
        const float outer = content::playfield::HALF_WIDTH + content::playfield::FENCE_THICKNESS;
        const float depth = content::playfield::HALF_DEPTH + content::playfield::FENCE_THICKNESS;
        const glm::vec3 low = camera.worldToScreenPoint({-outer, 0.f, -depth});
        const glm::vec3 high = camera.worldToScreenPoint({outer, 0.f, depth});
        return engine::UiRect::fromMinMax({low.x, low.y}, {high.x, high.y});
    };
    // Returns the first match and throws when there is none, since a reference can't be empty;
    // googletest reports the exception as a failure of the test.
    const auto rectNamed = [](const char* name) -> const engine::RectTransform& {
        for (auto* rect : engine::findObjectsOfType<engine::RectTransform>(true)) {
            if (rect->sceneObject().name() == name) {
                return *rect;
            }
        }
        throw std::runtime_error(std::string("no ") + name);
    };
    for (const auto& [w, h] :
         {std::pair{540, 960}, std::pair{360, 640}, std::pair{800, 800}, std::pair{1280, 720}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        world.world().reset();
        registerContent();
        Input::setScreenSize(w, h);
        startLevel(1);
        run(3);
        const engine::UiRect field = fieldOnScreen();
        const engine::UiRect pause = rectNamed("ExitButton").screenRect();
        const engine::UiRect overlap = engine::intersect(pause, field);
        // One empty side is enough: a button beside the field may share its height but not its
        // width.
        EXPECT_TRUE(overlap.width <= 0.f || overlap.height <= 0.f) << "the pause button covers the field";
        EXPECT_GE(pause.x, 0.f);
        EXPECT_LE(pause.yMax(), static_cast<float>(h));
        // Of the four shapes only 1280x720 gets here, as 1.6 * 720 is 1152; 800x800 would need a
        // width of 1280.
        if (w >= 1.6f * h) {
            // 72 pixels at a height of 720.
            const float gap = 0.1f * static_cast<float>(h);
            const engine::UiRect goals = rectNamed("Goals").screenRect();
            const engine::UiRect eggs = rectNamed("Eggs").screenRect();
            EXPECT_LE(goals.xMax(), field.x);
            EXPECT_GT(goals.xMax(), field.x - gap) << "the goals stand far from the field";
            EXPECT_GE(eggs.x, field.xMax());
            EXPECT_LT(eggs.x, field.xMax() + gap) << "the egg counter stands far from the field";
            // Back to a phone's shape: the egg counter returns to the top right corner.
            Input::setScreenSize(540, 960);
            run(3);
            // The right edge must lie at 520, give or take 2. The rectangle is fetched anew,
            // because eggs still holds the one from the wide window.
            EXPECT_NEAR(rectNamed("Eggs").screenRect().xMax(), 540.f - 40.f * 0.5f, 2.f);
        }
    }
    Input::setScreenSize(WIDTH, HEIGHT);
}

} // namespace
