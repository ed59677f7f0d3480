#include "engine/ui/Button.h"
#include "engine/ui/FocusRing.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollPanel.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiEventSystem.h"
#include "tests/unit/engine_ui/UiFixture.h"

#include <string>
#include <vector>

namespace {

using engine::Button;
using engine::FocusMove;
using engine::Input;
using engine::UiRect;

// --- the order and the moves, by rectangles alone ---

TEST(FocusRing, ReadingOrderIsRowsFromTheTopEachFromTheLeft) {
    // Given out of order: a row of three whose middles are a little uneven, a wide button under
    // it, a close button high in the corner and a row of two at the bottom.
    const std::vector<UiRect> rects = {
        {400, 1000, 200, 100}, // 0: row 2, middle
        {100, 1010, 200, 100}, // 1: row 2, left (a little higher)
        {700, 990, 200, 100},  // 2: row 2, right (a little lower)
        {100, 700, 800, 120},  // 3: wide, row 3
        {900, 1500, 80, 80},   // 4: close, row 1
        {600, 300, 200, 100},  // 5: row 4, right
        {100, 300, 200, 100},  // 6: row 4, left
    };
    EXPECT_EQ(engine::readingOrder(rects), (std::vector<std::size_t>{4, 1, 0, 2, 3, 6, 5}));
    EXPECT_TRUE(engine::readingOrder({}).empty());
}

TEST(FocusRing, ArrowsGoToTheNearestThatWayAndStepOnWhereNoneLies) {
    // In reading order: a 2x2 grid of wishes, a wide button under it, a lone button to its right.
    //   0 1
    //   2 3
    //   4----   5
    const std::vector<UiRect> rects = {
        {100, 1000, 300, 200}, {500, 1000, 300, 200}, {100, 700, 300, 200},
        {500, 700, 300, 200},  {100, 400, 700, 150},  {900, 420, 100, 100},
    };
    struct Case {
        std::size_t from;
        FocusMove move;
        std::size_t to;
    };
    const Case cases[] = {
        {0, FocusMove::Right, 1}, {1, FocusMove::Left, 0},     {0, FocusMove::Down, 2},
        {3, FocusMove::Up, 1},    {3, FocusMove::Down, 4},     {2, FocusMove::Down, 4},
        {4, FocusMove::Up, 2},    {4, FocusMove::Right, 5},    {5, FocusMove::Left, 4},
        {1, FocusMove::Right, 2}, // nothing to the right: on in reading order
        {0, FocusMove::Up, 5},    // nothing above the first: back, wrapping round
        {5, FocusMove::Down, 0},  // nothing below the last: on, wrapping round
        {5, FocusMove::Next, 0},  {0, FocusMove::Previous, 5}, {2, FocusMove::Next, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " move " + std::to_string(static_cast<int>(c.move)));
        EXPECT_EQ(engine::focusMoveTarget(rects, c.from, c.move), c.to);
    }
    EXPECT_EQ(engine::focusMoveTarget(rects, std::nullopt, FocusMove::Down), 0u);
    EXPECT_EQ(engine::focusMoveTarget({}, std::nullopt, FocusMove::Next), std::nullopt);
    EXPECT_EQ(engine::focusMoveTarget({rects[0]}, 0, FocusMove::Right), 0u);
}

// --- the focus over a screen's buttons ---

struct Clicks {
    std::vector<std::string>* log;
    std::string name;
    void clicked() { log->push_back(name); }
};

struct FocusTest : ui_test::UiFixture {
    std::vector<std::string> clicked;
    std::vector<std::unique_ptr<Clicks>> counters;

    FocusTest() { engine::createObject("EventSystem").addComponent<engine::UiEventSystem>(); }

    Button& button(const char* name, engine::SceneObject* parent, glm::vec2 position,
                   glm::vec2 size = {300, 120}) {
        engine::RectTransform& r = element(name, parent, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, position, size);
        r.sceneObject().addComponent<engine::Image>();
        Button& b = r.sceneObject().addComponent<Button>();
        counters.push_back(std::make_unique<Clicks>(Clicks{&clicked, name}));
        b.onClick.subscribe(counters.back().get(), &Clicks::clicked);
        return b;
    }

    void key(const char* name) {
        frame([&] {
            Input::keyDown(name);
            Input::keyUp(name);
        });
        frame();
    }

    static std::string focused() {
        const Button* b = engine::UiEventSystem::focusedButton();
        return b ? b->sceneObject().name() : "";
    }

    static std::vector<std::string> order() {
        std::vector<std::string> names;
        for (const Button* b : engine::UiEventSystem::focusOrder()) {
            names.push_back(b->sceneObject().name());
        }
        return names;
    }

    // The frame's draw commands that are the highlight's (drawn after everything else).
    static int highlightRects() {
        engine::UiDrawList list;
        list.build();
        int n = 0;
        for (const auto& c : list.commands()) {
            n += c.type == engine::UiDrawCommand::Type::Rect && c.color.g > 0.8f && c.color.b < 0.3f;
        }
        return n;
    }
};

TEST_F(FocusTest, KeysShowMoveAndTakeTheFocusAndATouchHidesIt) {
    button("Farm", nullptr, {0, 600});
    button("Build", nullptr, {-200, 0});
    button("Daily", nullptr, {200, 0});
    Button& locked = button("Locked", nullptr, {0, -400});
    locked.setInteractable(false);
    EXPECT_EQ(order(), (std::vector<std::string>{"Farm", "Build", "Daily"}));

    // Nothing is shown, and Enter and Space are the game's, until a moving key is used.
    key("Return");
    EXPECT_EQ(focused(), "");
    EXPECT_EQ(highlightRects(), 0);
    key("Down");
    EXPECT_EQ(focused(), "Farm") << "the first key shows the focus where it starts";
    EXPECT_EQ(highlightRects(), 4);
    key("Down");
    EXPECT_EQ(focused(), "Build");
    key("Right");
    EXPECT_EQ(focused(), "Daily");
    key("Tab");
    EXPECT_EQ(focused(), "Farm");

    bool spaceSeen = true;
    frame([&] {
        Input::keyDown("Space");
        spaceSeen = false;
    });
    spaceSeen = Input::getKeyDown("Space");
    EXPECT_FALSE(spaceSeen) << "a press the focus took is not the game's too";
    frame([&] { Input::keyUp("Space"); });
    key("Down");
    key("Return");
    EXPECT_EQ(clicked, (std::vector<std::string>{"Farm", "Build"}));

    // A touch hides the highlight; the next key shows it where it was.
    frame([&] { Input::touchDown(0, {10, 10}); });
    frame([&] { Input::touchUp(0, {10, 10}); });
    EXPECT_EQ(focused(), "");
    EXPECT_EQ(highlightRects(), 0);
    key("Return");
    EXPECT_EQ(clicked.size(), 2u) << "Enter with nothing shown takes no focused button";
    key("Up");
    EXPECT_EQ(focused(), "Build");

    // The keys are a text field's while it wants them.
    Input::setTextInputWanted(true);
    key("Right");
    key("Return");
    Input::setTextInputWanted(false);
    EXPECT_EQ(focused(), "Build");
    EXPECT_EQ(clicked.size(), 2u);
}

TEST_F(FocusTest, OnlyTheTopmostWindowsButtonsAndTheFocusFollowsItsOpeningAndClosing) {
    button("Play", nullptr, {0, -600});
    button("Shop", nullptr, {0, 600});
    key("Down");
    EXPECT_EQ(focused(), "Shop");

    // A window: a full-screen dimming picture with a panel of two buttons over the screen.
    engine::RectTransform& window = element("Window", nullptr, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    window.sceneObject().addComponent<engine::Image>();
    button("Close", &window.sceneObject(), {300, 300}, {100, 100});
    button("Continue", &window.sceneObject(), {0, 0}).focusFirst = true;
    EXPECT_EQ(order(), (std::vector<std::string>{"Close", "Continue"}));
    frame();
    EXPECT_EQ(focused(), "") << "covered, the highlight waits for the next key (Enter is the window's)";
    key("Down");
    EXPECT_EQ(focused(), "Continue") << "the window's main button first";
    key("Up");
    EXPECT_EQ(focused(), "Close");
    key("Tab");
    key("Return");
    EXPECT_EQ(clicked, (std::vector<std::string>{"Continue"}));

    window.sceneObject().setActive(false);
    frame();
    EXPECT_EQ(focused(), "");
    key("Up");
    EXPECT_EQ(focused(), "Shop") << "the window gone, the screen's first button";

    // A canvas over a field of play takes no focus: the keys are the game's there.
    canvas->takesFocus = false;
    EXPECT_TRUE(order().empty());
    frame();
    EXPECT_EQ(focused(), "");
    key("Down");
    bool spaceSeen = false;
    frame([&] { Input::keyDown("Space"); });
    spaceSeen = Input::getKeyDown("Space");
    EXPECT_TRUE(spaceSeen);
}

TEST_F(FocusTest, AListScrolledOutOfViewIsFocusedInTurnAndScrolledIntoView) {
    // A 600x400 panel (y 760..1160) over a list of five 150-unit rows, two in view; a button below.
    engine::RectTransform& p =
        element("Panel", nullptr, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {600, 400});
    p.sceneObject().addComponent<engine::Image>();
    auto& panel = p.sceneObject().addComponent<engine::ScrollPanel>();
    engine::RectTransform& content =
        element("Content", &p.sceneObject(), {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 1000});
    panel.content = engine::Ref<engine::RectTransform>(&content);
    for (int i = 0; i < 5; ++i) {
        static const char* names[] = {"Row0", "Row1", "Row2", "Row3", "Row4"};
        engine::RectTransform& r = element(names[i], &content.sceneObject(), {.5f, 1}, {.5f, 1}, {.5f, 1},
                                           {0, -20.f - 200.f * static_cast<float>(i)}, {500, 150});
        r.sceneObject().addComponent<engine::Image>();
        r.sceneObject().addComponent<Button>();
    }
    button("Done", nullptr, {0, -400});
    EXPECT_EQ(order(), (std::vector<std::string>{"Row0", "Row1", "Row2", "Row3", "Row4", "Done"}))
        << "the list's rows come together, before what stands below the panel";

    key("Down");
    for (const char* row : {"Row1", "Row2", "Row3", "Row4"}) {
        key("Down");
        EXPECT_EQ(focused(), row);
    }
    const auto focusInView = [&] {
        const UiRect view = p.screenRect();
        const UiRect r = engine::UiEventSystem::focusedButton()->rectTransform()->screenRect();
        return r.yMin() >= view.yMin() - 0.5f && r.yMax() <= view.yMax() + 0.5f;
    };
    EXPECT_GT(panel.position(), 500.f);
    EXPECT_TRUE(focusInView());
    key("Down");
    EXPECT_EQ(focused(), "Done");
    key("Tab");
    EXPECT_EQ(focused(), "Row0");
    EXPECT_TRUE(focusInView()) << "scrolled back up to the top row";
    EXPECT_LT(panel.position(), 100.f);
}

} // namespace
