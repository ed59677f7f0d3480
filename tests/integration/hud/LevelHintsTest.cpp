#include "Scripts/GameSystem/SceneNames.h"
#include "Scripts/Ui/Tutorial.h"
#include "Scripts/Ui/Widgets/MergeInfoBlock.h"
#include "_Packages/Quillfen/DemoMode/Scripts/DemoTouch.h"
#include "_Packages/Quillfen/DemoMode/Scripts/DemoTouchIcon.h"

#include "tests/integration/level_scene/LevelSceneFixture.h"

#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Input;

// What the level scene shows to guide the player: the first level's swipe hint and the demo
// overlay's pictures.
class LevelHints : public level_scene_tests::LevelSceneTest {};

// The hint teaches the gesture: it stays while the player only presses, and goes with the first
// release (which kicks the waiting egg).
TEST_F(LevelHints, TheSwipeHintGoesWithTheFirstRelease) {
    startLevel(0);
    const std::vector<Ui::Tutorial*> tutorials = engine::findObjectsOfType<Ui::Tutorial>(true);
    ASSERT_EQ(tutorials.size(), 1u);
    const engine::SceneObject& hint = tutorials[0]->sceneObject();
    ASSERT_TRUE(hint.activeInHierarchy());
    const int eggs = stats().eggs.value();

    frame([] { Input::touchDown(0, {540.f, 300.f}); });
    frame([] { Input::touchMove(0, {600.f, 300.f}); });
    runFor(0.5f);
    EXPECT_TRUE(hint.activeInHierarchy()) << "the hint went before the finger was lifted";

    frame([] { Input::touchUp(0, {600.f, 300.f}); });
    EXPECT_FALSE(hint.activeInHierarchy());
    EXPECT_EQ(stats().eggs.value(), eggs - 1) << "the release kicked the egg as before";
    runFor(2.f);
    EXPECT_FALSE(hint.activeInHierarchy()) << "the hint came back";
}

// The hint speaks of what the player uses: swipes at first (most play on a phone), the keys once
// one of the game's keys is pressed, the mouse once it is pressed, and swipes again on a touch.
TEST_F(LevelHints, TheHintSpeaksOfTheInputThePlayerUses) {
    startLevel(0);
    const std::vector<Ui::Tutorial*> tutorials = engine::findObjectsOfType<Ui::Tutorial>(true);
    ASSERT_EQ(tutorials.size(), 1u);
    const engine::Text& label = *tutorials[0]->label;
    EXPECT_EQ(label.text(), "Swipe to aim, let go to kick!");
    EXPECT_EQ(label.text().find("Key"), std::string::npos) << "a phone player has no keys";
    // One after another with nothing lifted: a release would kick, and the hint go with it.
    const std::function<void()> inputs[] = {
        [] { Input::keyDown("Left"); },
        [] {
            Input::touchDown(0, {540.f, 300.f});
        },
        [] {
            Input::mouseDown(Input::PRIMARY_BUTTON, {540.f, 300.f});
        },
    };
    const char* said[] = {"\u2190 \u2192 to aim, Space to kick!", "Swipe to aim, let go to kick!",
                          "Drag to aim, let go to kick!"};
    for (std::size_t i = 0; i < std::size(inputs); ++i) {
        frame(inputs[i]);
        EXPECT_EQ(label.text(), said[i]) << i;
        runFor(0.1f);
        EXPECT_EQ(label.text(), said[i]) << i << ": held, nothing new";
    }
    ASSERT_TRUE(tutorials[0]->sceneObject().activeInHierarchy());
}

// The first level's hint: a hand picture (not the demo overlay's touch icon) that starts right of
// the screen's middle, slides left and stays at a quarter of the width.
TEST_F(LevelHints, TheHintsHandSlidesLeftFromRightOfTheMiddleToAQuarter) {
    GameSystem::GameDataManager::getInstance().enableLevel(0);
    engine::world().loadSceneNow(GameSystem::SceneNames::LEVEL);
    const std::vector<Ui::Tutorial*> tutorials = engine::findObjectsOfType<Ui::Tutorial>(true);
    ASSERT_EQ(tutorials.size(), 1u);
    const engine::Image& hand = *tutorials[0]->fingerImage;
    EXPECT_EQ(hand.shape, engine::ImageShape::Sprite);
    EXPECT_EQ(hand.sprite, "hand");
    const auto x = [&] { return hand.rectTransform()->pivotScreenPosition().x; };

    frame();
    float last = x();
    EXPECT_GT(last, WIDTH / 2.f) << "the hand starts right of the middle";
    int moves = 0;
    for (int i = 0; i < 6 * 60; ++i) {
        frame();
        EXPECT_LE(x(), last) << "the hand only moves left";
        moves += x() < last;
        last = x();
    }
    EXPECT_GT(moves, 20) << "the hand hardly moved";
    // A quarter of the field, which fills nearly all of a phone's width.
    const engine::Camera& camera = *engine::Camera::main();
    const float left = camera.worldToScreenPoint(glm::vec3(-tutorials[0]->fieldHalfWidth, 0.f, 0.f)).x;
    const float quarter = left + (WIDTH / 2.f - left) / 2.f;
    EXPECT_LE(last, quarter);
    EXPECT_GT(last, quarter - WIDTH / 30.f) << "the hand went on past the quarter";
    runFor(1.f);
    EXPECT_FLOAT_EQ(x(), last) << "the hand stays at the quarter";
}

// The first levels show how their first goal is bred (two of the kind below it); later levels,
// whose player has seen it, do not.
TEST_F(LevelHints, TheFirstLevelsShowTheMergeThatMakesTheirFirstGoal) {
    struct Case {
        int level;
        const char* panel; // null: no merge hint
    };
    for (const Case& c : {Case{0, "Panel for 0"}, Case{2, "Panel for 1"}, Case{5, nullptr}}) {
        startLevel(c.level);
        const auto hints = engine::findObjectsOfType<Ui::Widgets::MergeInfoBlock>(true);
        if (!c.panel) {
            EXPECT_TRUE(hints.empty()) << "level " << c.level;
            continue;
        }
        ASSERT_EQ(hints.size(), 1u) << "level " << c.level;
        EXPECT_EQ(hints[0]->sceneObject().name(), c.panel);
        EXPECT_TRUE(hints[0]->sceneObject().activeInHierarchy());
        EXPECT_NE(hints[0]->result->objectTemplate(), hints[0]->left->objectTemplate());
    }
}

// One finger shows the finger picture, two fingers the two-finger picture, spreading them the
// pinch-out picture.
TEST_F(LevelHints, TheDemoOverlayShowsAPicturePerGesture) {
    startLevel(1);
    for (auto* demo : engine::findObjectsOfType<Quillfen::DemoMode::Scripts::DemoTouch>(true)) {
        demo->isActive = true;
    }
    const auto picture = [] {
        const auto icons = engine::findObjectsOfType<Quillfen::DemoMode::Scripts::DemoTouchIcon>(true);
        EXPECT_EQ(icons.size(), 1u);
        const engine::Image* image = icons.empty() ? nullptr : icons[0]->getComponent<engine::Image>();
        return image && image->shape == engine::ImageShape::Sprite ? image->sprite : std::string("(none)");
    };
    frame([] { Input::touchDown(0, {400.f, 500.f}); });
    EXPECT_EQ(picture(), "finger");
    frame([] { Input::touchDown(1, {600.f, 500.f}); });
    EXPECT_EQ(picture(), "two_fingers");
    frame([] {
        Input::touchMove(0, {350.f, 500.f});
        Input::touchMove(1, {650.f, 500.f});
    });
    EXPECT_EQ(picture(), "pinch_out");
    frame([] {
        Input::touchUp(0, {350.f, 500.f});
        Input::touchUp(1, {650.f, 500.f});
    });
}

} // namespace
