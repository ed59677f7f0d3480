#include "Scripts/Ui/DefaultButton.h"

#include "tests/unit/hud/HudFixture.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"

#include <gtest/gtest.h>

namespace {

using engine::Input;

// Windows as the game builds them: a canvas, and on it a panel with buttons; a later window lies
// over the earlier one on a canvas drawn above it, its dimmed underlay covering the screen.
class EnterKey : public hud_tests::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        Input::setScreenSize(540, 960);
        engine::createObject("EventSystem").addComponent<engine::UiEventSystem>();
    }
    engine::SceneObject& window(int sortOrder, bool underlay) {
        engine::SceneObject& canvas = engine::createUiObject("Canvas", nullptr);
        canvas.addComponent<engine::Canvas>().sortOrder = sortOrder;
        if (underlay) {
            engine::SceneObject& dim = engine::createUiObject("Underlay", &canvas);
            engine::rectTransformOf(dim).stretch();
            dim.addComponent<engine::Image>();
        }
        return canvas;
    }
    engine::Button& button(engine::SceneObject& parent, glm::vec2 at, int& clicks, bool isDefault) {
        engine::SceneObject& o = engine::createUiObject("Button", &parent);
        engine::RectTransform& rt = engine::rectTransformOf(o);
        rt.setSizeDelta({300.f, 120.f});
        rt.setAnchoredPosition(at);
        o.addComponent<engine::Image>();
        engine::Button& b = o.addComponent<engine::Button>();
        b.onClick.subscribe(engine::HandlerId::of(&clicks, 0), [&clicks] { ++clicks; });
        if (isDefault) {
            o.addComponent<Ui::DefaultButton>();
        }
        return b;
    }
    void press() {
        frame([] { Input::keyDown("Return"); });
        frame([] { Input::keyUp("Return"); });
    }
};

TEST_F(EnterKey, PressesTheTopmostWindowsDefaultButtonOnly) {
    int stay = 0, leave = 0, retry = 0;
    engine::SceneObject& first = window(0, false);
    button(first, {0.f, 0.f}, stay, true);
    button(first, {0.f, -200.f}, leave, false);
    press();
    EXPECT_EQ(stay, 1);
    EXPECT_EQ(leave, 0) << "only the default button answers Enter";
    frame([] { Input::keyDown("Return"); });
    for (int i = 0; i < 5; ++i) {
        frame();
    }
    EXPECT_EQ(stay, 2) << "a held key presses once";
    frame([] { Input::keyUp("Return"); });

    // A second window over the first: its default answers, the covered one does not.
    engine::SceneObject& second = window(1, true);
    engine::Button& retryButton = button(second, {0.f, 300.f}, retry, true);
    press();
    EXPECT_EQ(retry, 1);
    EXPECT_EQ(stay, 2);

    // A default that cannot be tapped (greyed) is not pressed either, nor is the one under it.
    retryButton.setInteractable(false);
    press();
    EXPECT_EQ(retry, 1);
    EXPECT_EQ(stay, 2);

    // The top window closed: Enter reaches the first again, but not while a text field types.
    second.setActive(false);
    Input::setTextInputWanted(true);
    press();
    EXPECT_EQ(stay, 2);
    Input::setTextInputWanted(false);
    press();
    EXPECT_EQ(stay, 3);
}

} // namespace
