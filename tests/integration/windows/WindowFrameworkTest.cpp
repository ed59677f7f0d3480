// The modal windows and their underlay on a screen of their own, built with the game's window kit:
// what a player sees while the game is paused, and what a quick close-and-reopen leaves behind.
#include "content/windows/WindowKit.h"

#include "Scripts/GameSystem/GameSceneManager.h"
#include "Scripts/Ui/Windows/Modal/AnimatedModalWindow.h"
#include "Scripts/Ui/Windows/Modal/ModalWindowUnderlay.h"

#include "tests/support/ScopedWorld.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"

#include <gtest/gtest.h>

namespace {

using Ui::Windows::Modal::AnimatedModalWindow;
using Ui::Windows::Modal::ModalWindowUnderlay;

constexpr float DT = 1.f / 60.f;

class WindowFrameworkTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Input::reset();
        engine::Input::setScreenSize(1080, 1920);
        engine::SafeArea::setDeviceSafeArea(std::nullopt);
        scenes().resumeGame();
        underlayObject = &content::windows::buildWindowLayer();
        first = &window("First");
        second = &window("Second");
        world.run(1, DT);
    }
    void TearDown() override {
        engine::World::reset();
        engine::SafeArea::setDeviceSafeArea(std::nullopt);
        scenes().resumeGame();
        engine::Input::reset();
    }

    AnimatedModalWindow& window(const char* name) {
        engine::SceneObject& o = content::windows::windowObject(name, *underlayObject);
        content::windows::panel(o, {800.f, 600.f}, name);
        return o.addComponent<AnimatedModalWindow>();
    }
    static GameSystem::GameSceneManager& scenes() { return GameSystem::GameSceneManager::getInstance(); }
    engine::Image& dim() const { return *underlayObject->getComponent<engine::Image>(); }
    static bool shown(const AnimatedModalWindow* w) { return w->sceneObject().activeInHierarchy(); }
    void runFor(float seconds) { world.runFor(seconds, DT); }

    testing_support::ScopedWorld world;
    engine::log::Capture log;
    engine::SceneObject* underlayObject = nullptr;
    AnimatedModalWindow* first = nullptr;
    AnimatedModalWindow* second = nullptr;
};

// With the game paused the window still opens and closes at 2.1 times its animations' speed, the
// dim still fades, and both are off 0.2 s of real time after hide().
TEST_F(WindowFrameworkTest, APausedGameStillAnimatesAndTheWindowGoesOffAFifthOfASecondAfterHide) {
    const float gameTime = engine::Time::time();
    first->show();
    EXPECT_TRUE(scenes().isGamePaused());
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    EXPECT_TRUE(first->isWindowActive());
    EXPECT_TRUE(shown(first));
    EXPECT_EQ(dim().renderAlpha(), 0.f);
    const engine::Animator& animator = *first->getComponent<engine::Animator>();
    EXPECT_TRUE(animator.isInState("Activate"));
    EXPECT_FLOAT_EQ(animator.speed, 2.1f);
    EXPECT_EQ(animator.updateMode, engine::AnimatorUpdateMode::UnscaledTime);

    // "Activate" lasts 0.5 s at speed 1, so about 0.24 s here; the dim takes its 0.5 s.
    runFor(0.2f);
    EXPECT_GT(animator.normalizedTime(), 0.7f);
    EXPECT_LT(animator.normalizedTime(), 1.f);
    EXPECT_GT(dim().renderAlpha(), 0.3f);
    EXPECT_LT(dim().renderAlpha(), 0.5f);
    runFor(0.35f);
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 1.f);
    EXPECT_FLOAT_EQ(dim().renderAlpha(), 1.f);
    EXPECT_FLOAT_EQ(first->sceneObject().transform().localScale().x, 1.f);
    EXPECT_EQ(engine::Time::time(), gameTime) << "game time stood still";

    first->hide();
    EXPECT_FALSE(first->isWindowActive());
    EXPECT_FALSE(scenes().isGamePaused());
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_TRUE(animator.isInState("Deactivate"));
    // Back to pause, so that only real time can close it.
    scenes().pauseGame();
    runFor(0.15f);
    EXPECT_TRUE(shown(first)) << "visible while it closes";
    EXPECT_TRUE(underlayObject->activeSelf());
    EXPECT_LT(dim().renderAlpha(), 0.5f);
    runFor(0.1f);
    EXPECT_FALSE(first->sceneObject().activeSelf());
    EXPECT_FALSE(underlayObject->activeSelf());
}

// Closing one of two open windows leaves the dim and the pause; the last one takes both away.
// The window shown last is the topmost, drawn over its sibling.
TEST_F(WindowFrameworkTest, TwoWindowsShareOneUnderlayAndOnePause) {
    second->show();
    first->show();
    EXPECT_EQ(Ui::Windows::Modal::AnimatedModalWindow::topmost(), first);
    EXPECT_EQ(Ui::Windows::Modal::AnimatedModalWindow::openCount(), 2u);
    EXPECT_GT(first->sceneObject().siblingIndex(), second->sceneObject().siblingIndex());
    runFor(0.6f);
    first->hide();
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    EXPECT_TRUE(scenes().isGamePaused());
    EXPECT_EQ(Ui::Windows::Modal::AnimatedModalWindow::topmost(), second);
    runFor(0.5f);
    EXPECT_FALSE(first->sceneObject().activeSelf());
    EXPECT_TRUE(shown(second));
    EXPECT_TRUE(underlayObject->activeSelf());
    EXPECT_FLOAT_EQ(dim().renderAlpha(), 1.f);

    second->hide();
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FALSE(scenes().isGamePaused());
    EXPECT_EQ(Ui::Windows::Modal::AnimatedModalWindow::topmost(), nullptr);
    runFor(0.25f);
    EXPECT_FALSE(second->sceneObject().activeSelf());
    EXPECT_FALSE(underlayObject->activeSelf());
}

// A window opened again while it (and the dim) is still closing stays open and dimmed; neither
// pending switch-off may take it away.
TEST_F(WindowFrameworkTest, ShowingAgainWhileClosingKeepsTheWindowAndTheDim) {
    for (const float after : {0.f, 0.1f, 0.19f}) {
        SCOPED_TRACE(after);
        first->show();
        runFor(0.6f);
        first->hide();
        if (after > 0.f) {
            runFor(after);
        }
        first->show();
        runFor(1.f);
        EXPECT_TRUE(shown(first));
        EXPECT_TRUE(first->isWindowActive());
        EXPECT_TRUE(scenes().isGamePaused());
        EXPECT_TRUE(underlayObject->activeSelf());
        EXPECT_FLOAT_EQ(dim().renderAlpha(), 1.f);
        EXPECT_FLOAT_EQ(first->sceneObject().transform().localScale().x, 1.f);
        first->hide();
        runFor(0.3f);
        ASSERT_FALSE(shown(first));
    }
}

// The dim reaches 100 units below and 200 above the safe area, whatever the insets.
TEST_F(WindowFrameworkTest, TheDimReachesPastTheSafeAreaToTheScreensEdges) {
    struct Case {
        engine::UiRect safeArea;
        glm::vec2 offsetMin, offsetMax;
    };
    for (const Case& c : {Case{{0.f, 0.f, 1080.f, 1920.f}, {0.f, -100.f}, {0.f, 200.f}},
                          Case{{0.f, 60.f, 1080.f, 1760.f}, {0.f, -160.f}, {0.f, 300.f}}}) {
        engine::SafeArea::setDeviceSafeArea(c.safeArea);
        world.run(1, DT);
        first->show();
        const auto& rect = *underlayObject->getComponent<engine::RectTransform>();
        EXPECT_EQ(rect.anchorMin(), glm::vec2(0.f));
        EXPECT_EQ(rect.anchorMax(), glm::vec2(1.f));
        EXPECT_EQ(rect.offsetMin(), c.offsetMin);
        EXPECT_EQ(rect.offsetMax(), c.offsetMax);
        first->hide();
        runFor(0.3f);
    }
}

// An underlay without its picture says so and still lets the window open and close.
TEST_F(WindowFrameworkTest, AnUnderlayWithoutAnImageLogsTheErrorAndTheWindowStillWorks) {
    engine::destroy(dim());
    world.run(1, DT);
    first->show();
    EXPECT_TRUE(log.contains("Window Underlay does not have image component!"));
    EXPECT_TRUE(shown(first));
    EXPECT_TRUE(scenes().isGamePaused());
    first->hide();
    runFor(0.25f);
    EXPECT_FALSE(underlayObject->activeSelf());
    EXPECT_FALSE(scenes().isGamePaused());
}

} // namespace
