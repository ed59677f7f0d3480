#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollPanel.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiEventSystem.h"
#include "tests/unit/engine_ui/UiFixture.h"

namespace {

using engine::Input;
using engine::UiDrawCommand;

// --- text field ---

struct Submits {
    std::vector<std::string> values;
    void submitted(const std::string& v) { values.push_back(v); }
};

struct TextFieldTest : ui_test::UiFixture {
    engine::TextField* field = nullptr;
    engine::Text* label = nullptr;
    engine::Text* placeholder = nullptr;
    Submits submits;

    TextFieldTest() {
        engine::createObject("EventSystem").addComponent<engine::UiEventSystem>();
        // A 600x120 field in the middle of the 1080x1920 screen: x 240..840, y 900..1020.
        engine::RectTransform& r =
            element("Name", nullptr, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {600, 120});
        r.sceneObject().addComponent<engine::Image>();
        engine::RectTransform& l =
            element("Text", &r.sceneObject(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
        label = &l.sceneObject().addComponent<engine::Text>();
        engine::RectTransform& p =
            element("Hint", &r.sceneObject(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
        placeholder = &p.sceneObject().addComponent<engine::Text>();
        placeholder->setText("Your farm's name");
        // Built inactive and woken once wired, as scene builders do.
        r.sceneObject().setActive(false);
        field = &r.sceneObject().addComponent<engine::TextField>();
        field->textComponent = engine::Ref<engine::Text>(label);
        field->placeholder = engine::Ref<engine::Text>(placeholder);
        field->onSubmit.subscribe(&submits, &Submits::submitted);
        r.sceneObject().setActive(true);
    }

    // The whole string arrives as one text event in one frame, so filtering and cutting to the
    // limit have to work on several characters at once.
    void type(const char* text) {
        frame([&] { Input::textInput(text); });
    }
    // Press and release fall into the same frame, so a key has to act on its event and not on
    // being held at the tick.
    void key(const char* name) {
        frame([&] {
            Input::keyDown(name);
            Input::keyUp(name);
        });
        frame();
    }
    // Down and up in a single frame must still count as a tap.
    void tapAt(glm::vec2 p) {
        frame([&] {
            Input::touchDown(0, p);
            Input::touchUp(0, p);
        });
        frame();
    }
};

// The caret of an empty field stands before the placeholder's first letter, where typing will
// begin, not in the middle of the hint; once there is text it follows the text.
TEST_F(TextFieldTest, TheCaretOfAnEmptyFieldStandsAtThePlaceholdersStart) {
    tapAt({540, 960});
    ASSERT_TRUE(field->isFocused());
    // Draws only the field component into a list of its own. The background image and the labels
    // are separate components and add nothing here, so the first Rect is the caret, and its centre
    // is returned.
    const auto caretX = [&] {
        engine::UiDrawList list;
        field->drawUi(list, 1.f);
        for (const UiDrawCommand& c : list.commands()) {
            if (c.type == UiDrawCommand::Type::Rect) {
                return c.rect.x + c.rect.width * 0.5f;
            }
        }
        ADD_FAILURE() << "no caret drawn";
        return -1.f;
    };
    const int px = placeholder->drawnPixelSize(1.f);
    const float hint = engine::fonts::width(placeholder->displayText(), px, placeholder->bold);
    // The hint is centred on 540, so its first letter starts half its width to the left: a hint
    // 300 wide would put the caret at 390.
    EXPECT_NEAR(caretX(), 540.f - hint / 2.f, 1.5f);
    type("Ann");
    const float typed = engine::fonts::width("Ann", label->drawnPixelSize(1.f), label->bold);
    // The typed text is centred too, and the caret now stands at its right end, half the text's
    // width past 540.
    EXPECT_NEAR(caretX(), 540.f + typed / 2.f, 1.5f);
}

// Labels keep to their rectangles: a text that fits keeps its size; a long one, and a single word
// wider than its label, get a smaller font with which they fit (wrapped at the width).
TEST_F(TextFieldTest, ALabelShrinksItsFontUntilTheTextFitsItsRectangle) {
    engine::RectTransform& r =
        element("Sign", nullptr, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {400, 100});
    auto& sign = r.sceneObject().addComponent<engine::Text>();
    sign.fontSize = 60;
    sign.setText("Level 3");
    EXPECT_EQ(sign.drawnPixelSize(1.f), 60);
    // The size is in pixels, so half the scale gives half of 60.
    EXPECT_EQ(sign.drawnPixelSize(0.5f), 30);
    for (const char* text : {"The farm of the sunniest acres in the valley", "Unbelievablyextraordinary"}) {
        SCOPED_TRACE(text);
        sign.setText(text);
        const int px = sign.drawnPixelSize(1.f);
        EXPECT_LT(px, 60);
        EXPECT_GE(px, sign.minFontSize);
        // Starts at the label's height. Y grows upwards, so the smallest run y is the bottom of
        // the last line, and a value below 0 would mean that the text runs out of the label.
        float lowest = 100.f;
        for (const engine::TextRun& run :
             engine::layoutText(text, {}, px, sign.bold, {0, 0, 400, 100}, engine::TextAnchor::UpperLeft)) {
            // Half a pixel of slack for rounding, here and at the bottom edge.
            EXPECT_LE(run.rect.xMax(), 400.5f);
            lowest = std::min(lowest, run.rect.y);
        }
        EXPECT_GE(lowest, -0.5f) << "the lines stand out below the label";
    }
    // Without bestFit the font size is kept, although the long word no longer fits.
    sign.bestFit = false;
    EXPECT_EQ(sign.drawnPixelSize(1.f), 60);
}

TEST_F(TextFieldTest, TakesTypingOnlyWhileFocusedAndKeepsTheFocus) {
    type("lost");
    EXPECT_EQ(field->text(), "") << "typing before any tap goes nowhere";
    EXPECT_FALSE(Input::textInputWanted());

    tapAt({540, 960});
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(Input::textInputWanted());
    type("Sunny");
    tapAt({100, 100}); // outside: the field keeps the focus
    type(" Acres");
    EXPECT_EQ(field->text(), "Sunny Acres");
    EXPECT_EQ(label->text(), "Sunny Acres");
    EXPECT_FALSE(placeholder->enabled());

    // Closing what holds the field takes the focus away.
    field->sceneObject().setActive(false);
    // Asked of the class rather than of this field: nothing at all holds the focus now.
    EXPECT_FALSE(engine::TextField::focused());
    EXPECT_FALSE(Input::textInputWanted());
}

TEST_F(TextFieldTest, EditsAtTheCaretWithinTheLimitAndTheAllowedCharacters) {
    field->characterLimit = 6;
    field->allowedCharacters = "abcdefghijklmnopqrstuvwxyzäö ";
    field->focus();
    type("ab1c!");
    EXPECT_EQ(field->text(), "abc") << "not allowed characters are dropped";
    // Three characters are already there, so only three more fit: d, ö and x go in and the rest is
    // dropped. In UTF-8 the ö takes two bytes, so counting bytes would cut the text too early.
    type("döxyzzz");
    EXPECT_EQ(field->text(), "abcdöx") << "cut at six characters (ö is one)";
    EXPECT_EQ(field->caretPosition(), 6);

    key("BackSpace");
    EXPECT_EQ(field->text(), "abcdö");
    // The caret stands at 5 after the x is gone. Two steps left bring it to 3, between c and d, so
    // BackSpace removes the c and leaves the caret at 2. Stepping over the ö has to count as one
    // step, not two.
    key("Left");
    key("Left");
    key("BackSpace");
    EXPECT_EQ(field->text(), "abdö");
    EXPECT_EQ(field->caretPosition(), 2);
    // Inserted at the caret between b and d, not at the end.
    type("z");
    EXPECT_EQ(field->text(), "abzdö");
    key("Home");
    key("BackSpace"); // nothing before the caret
    EXPECT_EQ(field->text(), "abzdö");

    // Link markup typed into a field is shown as typed.
    field->allowedCharacters.clear();
    // The markup is 16 characters long and uses some outside the earlier list, so both
    // restrictions are lifted first.
    field->characterLimit = 0;
    field->setText("<link=x>a</link>");
    EXPECT_EQ(label->displayText(), "<link=x>a</link>");
    EXPECT_TRUE(label->links().empty());
}

TEST_F(TextFieldTest, ReturnSubmitsTheTextAsItIs) {
    field->focus();
    // The field is still empty, and Return submits that as it is: rejecting an empty name is up to
    // the subscriber.
    key("Return");
    type("Meadow");
    key("Return");
    // Return adds nothing to the text, and the text typed after the first submit arrives whole in
    // the second.
    EXPECT_EQ(submits.values, (std::vector<std::string>{"", "Meadow"}));
    EXPECT_TRUE(field->isFocused());
}

// A phone's keyboard edits the page's own box and the field takes the whole value from it: the
// same rules as typing, the caret where the box has it, one change event per real change.
TEST_F(TextFieldTest, TakesTheWholeValueOfThePlatformsBoxByTheTypingRules) {
    field->characterLimit = 6;
    field->allowedCharacters = "abcdefghijklmnopqrstuvwxyzö ";
    std::vector<std::string> changes;
    struct Changes {
        std::vector<std::string>* seen;
        void changed(const std::string& v) { seen->push_back(v); }
    } listener{&changes};
    field->onValueChanged.subscribe(&listener, &Changes::changed);
    field->focus();
    struct Case {
        const char* box;
        int caret;
        const char* value;
        int caretAfter;
    };
    const Case cases[] = {
        {"mo", 2, "mo", 2},              // a word being composed grows
        {"möw", 3, "möw", 3},            // ö is one character
        {"möw", 1, "möw", 1},            // the caret moved in the box only: no change
        {"m1öw!", 5, "möw", 3},          // not allowed characters dropped, caret kept inside
        {"meadowland", 10, "meadow", 6}, // cut at the limit
        {"", 0, "", 0},                  // all deleted
    };
    for (const Case& c : cases) {
        field->replaceText(c.box, c.caret);
        EXPECT_EQ(field->text(), c.value) << c.box;
        EXPECT_EQ(field->caretPosition(), c.caretAfter) << c.box;
        EXPECT_EQ(label->text(), c.value) << c.box;
    }
    EXPECT_EQ(changes, (std::vector<std::string>{"mo", "möw", "meadow", ""}));
    EXPECT_TRUE(placeholder->enabled());
}

// --- links ---

struct LinkTest : ui_test::UiFixture {};

TEST_F(LinkTest, MarkupNamesALinkPerSpanAndTheHitTestFindsIt) {
    // A wide one-line label: 1000x100 at the screen's centre.
    engine::RectTransform& r =
        element("Terms", nullptr, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {1000, 100});
    auto& text = r.sceneObject().addComponent<engine::Text>();
    text.fontSize = 40;
    text.setText("Read <link=https://a.example/terms>Terms</link> and <link=privacy>Privacy</link>.");
    EXPECT_EQ(text.displayText(), "Read Terms and Privacy.");
    ASSERT_EQ(text.links().size(), 2u);
    EXPECT_EQ(text.links()[0].id, "https://a.example/terms");

    // The line is split into runs where a link begins or ends, so each link's words form a run of
    // their own, whose rectangle gives points to test.
    const std::vector<engine::TextRun>& runs = text.linkRuns();
    const engine::TextRun* terms = nullptr;
    const engine::TextRun* privacy = nullptr;
    for (const engine::TextRun& run : runs) {
        if (run.text == "Terms") {
            terms = &run;
        } else if (run.text == "Privacy") {
            privacy = &run;
        }
    }
    ASSERT_TRUE(terms && privacy);
    // The gap between the two holds the plain word "and", which the case between them relies on.
    ASSERT_LT(terms->rect.xMax(), privacy->rect.x);

    const float midY = terms->rect.center().y;
    // Where there is no link, linkAt() answers with an empty string. The label spans x 40..1040,
    // so the case before any link tests x 42, still on the label.
    struct Case {
        const char* name;
        glm::vec2 point;
        const char* link;
    } cases[] = {
        {"inside the first", terms->rect.center(), "https://a.example/terms"},
        {"inside the second", privacy->rect.center(), "privacy"},
        {"between the two", {(terms->rect.xMax() + privacy->rect.x) * 0.5f, midY}, ""},
        {"before any", {r.screenRect().x + 2.f, midY}, ""},
        {"above the line", {terms->rect.center().x, terms->rect.yMax() + 5.f}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text.linkAt(c.point), c.link) << c.name;
    }

    // Links drawn in their colour, each with an underline.
    engine::UiDrawList list;
    list.build();
    int linkRuns = 0, underlines = 0;
    for (const UiDrawCommand& c : list.commands()) {
        // The plain parts of the sentence are text runs too; the link colour tells them apart.
        if (c.type == UiDrawCommand::Type::TextRun && c.color == text.linkColor) {
            ++linkRuns;
        }
        if (c.type == UiDrawCommand::Type::Rect && c.color == text.linkColor) {
            ++underlines;
        }
    }
    EXPECT_EQ(linkRuns, 2);
    EXPECT_EQ(underlines, 2);

    // An unclosed tag is plain text.
    text.setText("a <link=x>b");
    // With no closing tag there is no link, and the tag's characters stay visible.
    EXPECT_TRUE(text.links().empty());
    EXPECT_EQ(text.displayText(), "a <link=x>b");
    EXPECT_EQ(text.linkAt(terms->rect.center()), "");
}

TEST_F(LinkTest, LongTextWrapsAndALinkBrokenOverTwoLinesIsHitOnBoth) {
    engine::RectTransform& r =
        element("Terms", nullptr, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {300, 600});
    auto& text = r.sceneObject().addComponent<engine::Text>();
    text.fontSize = 40;
    text.alignment = engine::TextAnchor::UpperLeft;
    text.setText("See <link=t>the terms of use of this game</link> now");
    std::vector<const engine::TextRun*> linked;
    for (const engine::TextRun& run : text.linkRuns()) {
        EXPECT_LE(run.rect.width, 300.f + 1e-3f) << run.text;
        // A run's link is an index into links(), so 0 is the first and here the only link.
        if (run.link == 0) {
            linked.push_back(&run);
        }
    }
    ASSERT_GE(linked.size(), 2u) << "the link spans lines";
    // Y grows upwards, so a later line has the smaller y.
    EXPECT_LT(linked.back()->rect.y, linked.front()->rect.y);
    for (const engine::TextRun* run : linked) {
        EXPECT_EQ(text.linkAt(run->rect.center()), "t") << run->text;
    }
}

// Finds the tapped link the way a terms label does.
struct LinkTaps : engine::Component, engine::TapHandler {
    std::vector<std::string> tapped;
    // The component has to sit on the same object as the Text, since the result of getComponent is
    // used unchecked.
    void onTap(glm::vec2 p) override { tapped.push_back(getComponent<engine::Text>()->linkAt(p)); }
};

TEST_F(LinkTest, ATapHandlerOnTheLabelGetsTapsThatStartAndEndOnIt) {
    engine::createObject("EventSystem").addComponent<engine::UiEventSystem>();
    engine::RectTransform& r =
        element("Terms", nullptr, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {1000, 100});
    auto& text = r.sceneObject().addComponent<engine::Text>();
    text.fontSize = 40;
    text.setText("Read the <link=terms>Terms of Use</link>");
    auto& taps = r.sceneObject().addComponent<LinkTaps>();
    // The link ends the text, so the last run is part of it. The second point is 2 pixels inside
    // the label's left edge, on the label but off the link, and the third is 300 above the middle
    // of a label only 100 high.
    const glm::vec2 onLink = text.linkRuns().back().rect.center();
    const glm::vec2 offLink{r.screenRect().x + 2.f, onLink.y};
    const glm::vec2 outside{onLink.x, onLink.y + 300.f};

    const auto tap = [&](glm::vec2 down, glm::vec2 up) {
        frame([&] { Input::touchDown(0, down); });
        frame([&] { Input::touchUp(0, up); });
        frame();
    };
    tap(onLink, onLink);
    tap(offLink, offLink);
    tap(onLink, outside); // slid off: no tap
    // The tap beside the link still reaches the handler and records an empty string; the one that
    // slid off records nothing.
    EXPECT_EQ(taps.tapped, (std::vector<std::string>{"terms", ""}));
}

// --- clipping and scrolling ---

struct ClipTest : ui_test::UiFixture {
    engine::ScrollPanel* panel = nullptr;
    engine::RectTransform* content = nullptr;
    engine::Button* inside = nullptr;
    engine::Button* below = nullptr;
    int insideClicks = 0, belowClicks = 0;

    // Points at one of the two click counts, so that both buttons can use the same handler type.
    struct Counter {
        int* n;
        void clicked() { ++*n; }
    } insideCounter{&insideClicks}, belowCounter{&belowClicks};

    ClipTest() {
        engine::createObject("EventSystem").addComponent<engine::UiEventSystem>();
        // A 600x400 panel at the screen's centre (x 240..840, y 760..1160) over 1000 units of
        // content from its top; a button near the top and one 700 units down, out of view.
        engine::RectTransform& p =
            element("Panel", nullptr, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {600, 400});
        p.sceneObject().addComponent<engine::Image>();
        panel = &p.sceneObject().addComponent<engine::ScrollPanel>();
        // Anchored across the panel's top edge with its pivot at the top, so at scroll position 0
        // the content hangs down from y 1160 to 160.
        content = &element("Content", &p.sceneObject(), {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 1000});
        panel->content = engine::Ref<engine::RectTransform>(content);
        // Measured down from the content's top at 1160, the button centres are at y 1060 and 460.
        // The panel ends at 760, so the second one is hidden until it is scrolled.
        inside = &button("Inside", {0, -100}, insideCounter);
        below = &button("Below", {0, -700}, belowCounter);
    }

    engine::Button& button(const char* name, glm::vec2 position, Counter& counter) {
        engine::RectTransform& b =
            element(name, &content->sceneObject(), {.5f, 1}, {.5f, 1}, {.5f, .5f}, position, {200, 100});
        // Pure red is the mark by which drawnImagesAt() recognises these buttons among the other
        // rectangles.
        b.sceneObject().addComponent<engine::Image>().setColor({1, 0, 0, 1});
        auto& button = b.sceneObject().addComponent<engine::Button>();
        button.onClick.subscribe(&counter, &Counter::clicked);
        return button;
    }

    // Counts the red rectangles over a point in a freshly built draw list. It does not look at the
    // clip commands, so 0 means that the image was left out of the list altogether, not merely cut
    // off by the clip.
    int drawnImagesAt(glm::vec2 p) {
        engine::UiDrawList list;
        list.build();
        int n = 0;
        for (const UiDrawCommand& c : list.commands()) {
            n += c.type == UiDrawCommand::Type::Rect && c.color == glm::vec4(1, 0, 0, 1) && c.rect.contains(p)
                     ? 1
                     : 0;
        }
        return n;
    }

    void tapAt(glm::vec2 p) {
        frame([&] {
            Input::touchDown(0, p);
            Input::touchUp(0, p);
        });
        frame();
    }
};

TEST_F(ClipTest, AChildOutsideTheClipIsNeitherDrawnNorTappable) {
    const glm::vec2 insideCentre = inside->rectTransform()->screenRect().center();
    const glm::vec2 belowCentre = below->rectTransform()->screenRect().center();
    ASSERT_LT(belowCentre.y, 760.f) << "the fixture puts it below the panel";

    EXPECT_EQ(drawnImagesAt(insideCentre), 1);
    EXPECT_EQ(drawnImagesAt(belowCentre), 0);
    // The hit test has to respect the clip as well, or a hidden button could be pressed through
    // empty screen.
    EXPECT_EQ(engine::UiEventSystem::buttonAt(belowCentre), nullptr);
    EXPECT_FALSE(Input::isPointerOverUi(belowCentre));
    tapAt(insideCentre);
    tapAt(belowCentre);
    EXPECT_EQ(insideClicks, 1);
    EXPECT_EQ(belowClicks, 0);

    // The draw list brackets the panel's part with its clip.
    engine::UiDrawList list;
    list.build();
    int pushes = 0, pops = 0;
    for (const UiDrawCommand& c : list.commands()) {
        pushes += c.type == UiDrawCommand::Type::PushClip ? 1 : 0;
        pops += c.type == UiDrawCommand::Type::PopClip ? 1 : 0;
    }
    // One scroll panel gives one clip, and it must be closed again, or whatever is drawn
    // afterwards would be cut to the panel.
    EXPECT_EQ(pushes, 1);
    EXPECT_EQ(pops, 1);
}

TEST_F(ClipTest, DragAndWheelScrollWithinTheContent) {
    // 1000 units of content less the 400 that show leave 600 to scroll.
    EXPECT_FLOAT_EQ(panel->maxPosition(), 600.f);
    // The canvas is at scale 1 on 1080x1920: a 650 pixel drag up moves the content 600 (the end).
    const glm::vec2 start{540, 800};
    frame([&] { Input::touchDown(0, start); });
    // 13 steps of 50 pixels. The finger leaves the panel at y 1160 on its way to 1450, and the
    // drag still goes on to the end.
    for (int i = 1; i <= 13; ++i) {
        frame([&] { Input::touchMove(0, start + glm::vec2(0, 50.f * static_cast<float>(i))); });
    }
    frame([&] { Input::touchUp(0, start + glm::vec2(0, 650)); });
    frame();
    EXPECT_FLOAT_EQ(panel->position(), 600.f);
    EXPECT_EQ(insideClicks + belowClicks, 0) << "a drag is no tap";

    // Now the lower button shows and takes taps; the upper one is scrolled out.
    const glm::vec2 belowCentre = below->rectTransform()->screenRect().center();
    // Scrolling by 600 has lifted this button's centre from 460 to 1060, into view, and the upper
    // one's from 1060 to 1660, far above the panel's top.
    EXPECT_EQ(drawnImagesAt(belowCentre), 1);
    tapAt(belowCentre);
    EXPECT_EQ(belowClicks, 1);
    EXPECT_EQ(drawnImagesAt(inside->rectTransform()->screenRect().center()), 0);

    // Two wheel notches up over the panel move it back by 240 units; the wheel elsewhere does not.
    frame([&] {
        // The wheel event carries no position of its own, so the mouse is first moved to the place
        // it should act on.
        Input::mouseMove({540, 960});
        Input::mouseWheel({0, 2});
    });
    // 120 units a notch: 600 - 2 * 120 = 360.
    EXPECT_FLOAT_EQ(panel->position(), 360.f);
    frame([&] {
        Input::mouseMove({50, 50});
        Input::mouseWheel({0, 2});
    });
    EXPECT_FLOAT_EQ(panel->position(), 360.f);
    // Positions set from code are held to the same range as drags: -50 becomes 0.
    panel->setPosition(-50.f);
    EXPECT_FLOAT_EQ(panel->position(), 0.f);
}

} // namespace
