#include "engine/app/InputScript.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"

#include "tests/support/ScopedWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {

struct Clicks {
    int count = 0;
    void clicked() { ++count; }
};

// What the game reads of the keyboard, frame by frame.
struct KeyRecorder : Component {
    static std::vector<std::string>* seen;
    void update() override {
        std::string line = Input::inputString();
        for (const char* key : {"Return", "BackSpace", "Space", "Left"}) {
            line += std::string(Input::getKeyDown(key) ? " +" : "") + (Input::getKeyDown(key) ? key : "");
            line += std::string(Input::getKeyUp(key) ? " -" : "") + (Input::getKeyUp(key) ? key : "");
        }
        seen->push_back(line);
    }
};
std::vector<std::string>* KeyRecorder::seen = nullptr;

struct ScriptedInputTest : ::testing::Test {
    testing_support::ScopedWorld w;
    ScriptedInputTest() { Input::reset(); }
    ~ScriptedInputTest() override { Input::reset(); }

    Button& button(const char* name, SceneObject& canvas, glm::vec2 position) {
        SceneObject& o = createUiObject(name, &canvas);
        o.getComponent<RectTransform>()->setAnchoredPosition(position);
        o.addComponent<Image>();
        return o.addComponent<Button>();
    }

    void run(std::vector<ScriptEvent> events, int frames) {
        ScriptedInput input(std::move(events));
        world().addSubsystem(&input, ServiceRank::InputSource);
        w.run(frames);
        world().removeSubsystem(&input);
    }
};

ScriptEvent event(double t, ScriptEvent::Device device, std::string text,
                  ScriptEvent::Phase phase = ScriptEvent::Phase::Press) {
    ScriptEvent e;
    e.t = t;
    e.device = device;
    e.text = std::move(text);
    e.phase = phase;
    return e;
}

TEST_F(ScriptedInputTest, TapsTheFirstActiveInteractableButtonOfThatNameAndLogsAMissingOne) {
    SceneObject& canvas = createObject("Canvas");
    canvas.addComponent<Canvas>();
    createObject("EventSystem").addComponent<UiEventSystem>();
    Clicks locked, hidden, open, other;
    Button& lockedButton = button("Play", canvas, {0, 300});
    lockedButton.setInteractable(false);
    lockedButton.onClick.subscribe(&locked, &Clicks::clicked);
    Button& hiddenButton = button("Play", canvas, {0, 0});
    hiddenButton.sceneObject().setActive(false);
    button("Play", canvas, {0, -300}).onClick.subscribe(&open, &Clicks::clicked);
    button("Other", canvas, {0, 600}).onClick.subscribe(&other, &Clicks::clicked);
    hiddenButton.onClick.subscribe(&hidden, &Clicks::clicked);

    log::Capture logs;
    run({event(0.0, ScriptEvent::Device::Tap, "Play"), event(0.05, ScriptEvent::Device::Tap, "Nobody")}, 10);

    EXPECT_EQ(open.count, 1);
    EXPECT_EQ(hidden.count + other.count + locked.count, 0);
    ASSERT_EQ(logs.errors().size(), 1u);
    EXPECT_NE(logs.errors()[0].find("\"Nobody\""), std::string::npos) << logs.errors()[0];
    EXPECT_EQ(Input::touchCount(), 0) << "the tap's finger is up again";
}

// A scripted tap is a finger's: it presses the middle of the button as it is drawn, through the
// touches, and only when a finger could press it there. A button whose middle is off the screen,
// cut away by a mask or under another element is not pressed, and the line says so; of two
// buttons of one name the one that can be reached is pressed.
TEST_F(ScriptedInputTest, TapsOnlyWhatAFingerCouldReach) {
    Input::setScreenSize(1080, 1920);
    SceneObject& canvas = createObject("Canvas");
    canvas.addComponent<Canvas>();
    createObject("EventSystem").addComponent<UiEventSystem>();
    Clicks offScreen, masked, covered, second;
    button("Far", canvas, {0, 1100}).onClick.subscribe(&offScreen, &Clicks::clicked);
    SceneObject& window = createUiObject("Window", &canvas);
    window.getComponent<RectTransform>()->setSizeDelta({400, 400});
    window.addComponent<RectMask>();
    SceneObject& list = createUiObject("List", &window);
    list.getComponent<RectTransform>()->setSizeDelta({400, 2000});
    Button& clipped = button("Clipped", list, {0, 500});
    clipped.onClick.subscribe(&masked, &Clicks::clicked);
    button("Covered", canvas, {300, -600}).onClick.subscribe(&covered, &Clicks::clicked);
    SceneObject& lid = createUiObject("Lid", &canvas);
    lid.getComponent<RectTransform>()->setAnchoredPosition({300, -600});
    lid.getComponent<RectTransform>()->setSizeDelta({300, 300});
    lid.addComponent<Image>();
    // Two of one name: the first is off the screen, the second can be reached.
    button("Twice", canvas, {-2000, 0});
    button("Twice", canvas, {-300, -300}).onClick.subscribe(&second, &Clicks::clicked);
    // A button scaled up about its pivot by an opening window's animation: its middle moves with it.
    SceneObject& grown = createUiObject("Grown", &canvas);
    grown.getComponent<RectTransform>()->setSizeDelta({1080, 1920});
    grown.getComponent<RectTransform>()->setPivot({0, 0});
    grown.getComponent<RectTransform>()->setAnchorMin({0, 0});
    grown.getComponent<RectTransform>()->setAnchorMax({0, 0});
    grown.transform().setLocalScale({0.5f, 0.5f, 1.f});
    Button& inside = button("Inside", grown, {200, 0});

    log::Capture logs;
    std::vector<glm::vec2> touches;
    struct Watch : Component {
        std::vector<glm::vec2>* seen = nullptr;
        void update() override {
            for (const Touch& t : Input::touches()) {
                if (t.phase == TouchPhase::Began) {
                    seen->push_back(t.position);
                }
            }
        }
    };
    createObject("Watch").addComponent<Watch>().seen = &touches;
    run({event(0.0, ScriptEvent::Device::Tap, "Far"), event(0.0, ScriptEvent::Device::Tap, "Clipped"),
         event(0.0, ScriptEvent::Device::Tap, "Covered"), event(0.0, ScriptEvent::Device::Tap, "Twice"),
         event(0.1, ScriptEvent::Device::Tap, "Inside")},
        12);

    EXPECT_EQ(offScreen.count + masked.count + covered.count, 0);
    EXPECT_EQ(second.count, 1);
    const std::vector<std::string> errors = logs.errors();
    ASSERT_EQ(errors.size(), 3u);
    for (const char* name : {"Far", "Clipped", "Covered"}) {
        EXPECT_EQ(std::count(errors.begin(), errors.end(),
                             std::string("script: button \"") + name + "\" is not reachable"),
                  1)
            << name;
    }
    // The fingers went down where the buttons are drawn.
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0], glm::vec2(540 - 300, 960 - 300));
    EXPECT_EQ(touches[1], inside.rectTransform()->screenRect().center());
    EXPECT_EQ(touches[1], glm::vec2((540 + 200) * 0.5f, (960 + 0) * 0.5f));
}

// Many taps at one moment: ten fingers a frame, the rest in the frames after, none lost.
TEST_F(ScriptedInputTest, TapsAtOneMomentTakeTenFingersAFrame) {
    SceneObject& canvas = createObject("Canvas");
    canvas.addComponent<Canvas>();
    createObject("EventSystem").addComponent<UiEventSystem>();
    Clicks clicks;
    button("Play", canvas, {0, 0}).onClick.subscribe(&clicks, &Clicks::clicked);
    std::vector<ScriptEvent> taps(25, event(0.0, ScriptEvent::Device::Tap, "Play"));
    log::Capture logs;
    run(std::move(taps), 10);
    EXPECT_EQ(clicks.count, 25);
    EXPECT_TRUE(logs.errors().empty());
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(ScriptedInputTest, TextAndKeysReachTheInputState) {
    std::vector<std::string> seen;
    KeyRecorder::seen = &seen;
    createObject("Recorder").addComponent<KeyRecorder>();
    run({event(0.0, ScriptEvent::Device::Text, "Ann"), event(0.0, ScriptEvent::Device::Key, "Return"),
         event(0.05, ScriptEvent::Device::Key, "BackSpace", ScriptEvent::Phase::Down),
         event(0.1, ScriptEvent::Device::Key, "BackSpace", ScriptEvent::Phase::Up)},
        8);
    // A press shows down in its frame and up in the next; a held key comes up when told.
    EXPECT_EQ(seen.at(0), "Ann +Return");
    EXPECT_EQ(seen.at(1), " -Return");
    EXPECT_EQ(seen.at(2), " +BackSpace");
    EXPECT_EQ(seen.at(3), "");
    EXPECT_EQ(seen.at(5), " -BackSpace");
}

// A gamepad plays the keys; a name SDL does not have is one error line and the run goes on.
TEST_F(ScriptedInputTest, GamepadEventsPlayKeysAndABadNameIsOneLine) {
    std::vector<std::string> seen;
    KeyRecorder::seen = &seen;
    createObject("Recorder").addComponent<KeyRecorder>();
    ScriptEvent stick = event(0.05, ScriptEvent::Device::PadAxis, "leftx");
    stick.value = -0.8f;
    ScriptEvent stickBack = event(0.1, ScriptEvent::Device::PadAxis, "leftx");
    ScriptEvent badAxis = event(0.1, ScriptEvent::Device::PadAxis, "left-x");
    log::Capture logs;
    run({event(0.0, ScriptEvent::Device::PadButton, "A"), event(0.0, ScriptEvent::Device::PadButton, "a"),
         stick, stickBack, badAxis},
        8);
    EXPECT_EQ(seen.at(0), " +Space");
    EXPECT_EQ(seen.at(1), " -Space");
    EXPECT_EQ(seen.at(2), " +Left");
    EXPECT_EQ(seen.at(5), " -Left");
    ASSERT_EQ(logs.errors().size(), 2u);
    EXPECT_NE(logs.errors()[0].find("gamepad button \"A\""), std::string::npos) << logs.errors()[0];
    EXPECT_NE(logs.errors()[1].find("gamepad axis \"left-x\""), std::string::npos) << logs.errors()[1];
}

} // namespace
