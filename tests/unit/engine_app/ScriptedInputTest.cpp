#include "engine/app/InputScript.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"

#include "tests/support/ScopedWorld.h"

#include <gtest/gtest.h>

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
        for (const char* key : {"Return", "BackSpace"}) {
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

} // namespace
