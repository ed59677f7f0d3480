/*
 * Feeds touch and mouse events into the static Input and checks what a frame would see of them.
 * Each frame opens with beginFrame(), then come the events, then the queries, and the order
 * matters because phases and deltas are relative to the frame. When one finger or button goes
 * through more than a single frame can show, the later events are held back and come out after the
 * next beginFrame(). The fixture resets the shared state around each test, so none depends on what
 * another left behind.
 */
#include "engine/platform/Input.h"

#include <gtest/gtest.h>

#include <stdexcept>

using engine::Input;
using engine::Touch;
using engine::TouchPhase;

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::reset(); }
    void TearDown() override { Input::reset(); }
};

// A failed ASSERT_LT returns from this helper only, not from the calling test. It has to come
// before getTouch, which throws for an index at or past touchCount().
void expectTouch(int index, int finger, TouchPhase phase, glm::vec2 position, glm::vec2 delta) {
    ASSERT_LT(index, Input::touchCount());
    const Touch t = Input::getTouch(index);
    EXPECT_EQ(t.fingerId, finger);
    EXPECT_EQ(t.phase, phase);
    EXPECT_EQ(t.position, position);
    EXPECT_EQ(t.deltaPosition, delta);
}

TEST_F(InputTest, TouchPhasesAcrossFrames) {
    Input::beginFrame();
    Input::touchDown(3, {100, 200});
    expectTouch(0, 3, TouchPhase::Began, {100, 200}, {0, 0});

    Input::beginFrame();
    expectTouch(0, 3, TouchPhase::Stationary, {100, 200}, {0, 0});
    Input::touchDown(5, {10, 10}); // a second finger comes after the first
    EXPECT_EQ(Input::touchCount(), 2);

    Input::beginFrame();
    Input::touchMove(3, {110, 190});
    Input::touchMove(3, {130, 180}); // moves within a frame add up
    // The delta runs from the position at the start of the frame: (10, -10) and (20, -10) add up
    // to (30, -20).
    expectTouch(0, 3, TouchPhase::Moved, {130, 180}, {30, -20});
    Input::touchCancel(5);
    expectTouch(1, 5, TouchPhase::Canceled, {10, 10}, {0, 0});

    Input::beginFrame();
    Input::touchUp(3, {140, 180});
    // The delta starts again with the frame, so only the step from (130, 180) to (140, 180)
    // counts. The ended touch can still be read in this frame, while the canceled finger 5 has
    // already gone.
    expectTouch(0, 3, TouchPhase::Ended, {140, 180}, {10, 0});
    EXPECT_EQ(Input::touchCount(), 1);

    Input::beginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_THROW(Input::getTouch(0), std::out_of_range);
    Input::touchMove(9, {1, 1}); // a finger that is not down is ignored
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ATapWithinOneFrameShowsEveryPhase) {
    Input::beginFrame();
    Input::touchDown(0, {50, 60});
    Input::touchMove(0, {55, 60});
    Input::touchUp(0, {58, 61});
    Input::touchDown(0, {300, 300}); // the next tap of the same finger, still in the same frame
    expectTouch(0, 0, TouchPhase::Began, {50, 60}, {0, 0});

    Input::beginFrame();
    // The release waited one frame so that Began could be seen. The move to (55, 60) is folded
    // into it: (58, 61) less (50, 60) is (8, 1).
    expectTouch(0, 0, TouchPhase::Ended, {58, 61}, {8, 1});

    Input::beginFrame();
    expectTouch(0, 0, TouchPhase::Began, {300, 300}, {0, 0});

    Input::beginFrame();
    expectTouch(0, 0, TouchPhase::Stationary, {300, 300}, {0, 0});
}

TEST_F(InputTest, MouseButtonsAndAClickWithinOneFrame) {
    struct Frame {
        bool down, held, up;
        glm::vec2 position;
    };
    Input::beginFrame();
    Input::mouseMove({5, 6});
    Input::mouseDown(0, {10, 20});
    Input::mouseMove({15, 25});
    Input::mouseUp(0, {30, 40}); // same frame: the release shows in the next frame
    Input::mouseDown(1, {30, 40});
    const Frame expected[] = {
        {true, true, false, {15, 25}},   // the press and the move after it
        {false, false, true, {30, 40}},  // the release
        {false, false, false, {30, 40}}, // nothing
    };
    // Row 0 is the frame in which the events arrived, so beginFrame() runs only before the later
    // rows.
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        if (i > 0) {
            Input::beginFrame();
        }
        SCOPED_TRACE(i);
        EXPECT_EQ(Input::getMouseButtonDown(0), expected[i].down);
        EXPECT_EQ(Input::getMouseButton(0), expected[i].held);
        EXPECT_EQ(Input::getMouseButtonUp(0), expected[i].up);
        EXPECT_EQ(Input::mousePosition(), expected[i].position);
    }
    // The secondary button went down behind the held-back mouse events and is still held.
    EXPECT_TRUE(Input::getMouseButton(1));
    // Button 1 went down in the second frame, after the release of button 0, so by this third
    // frame it is held but no longer newly pressed.
    EXPECT_FALSE(Input::getMouseButtonDown(1));
    EXPECT_FALSE(Input::getMouseButton(7));
}

TEST_F(InputTest, ScreenSizeAndUiHitTest) {
    EXPECT_EQ(Input::screenWidth(), 1080);
    EXPECT_EQ(Input::screenHeight(), 1920);
    Input::setScreenSize(720, 1280);
    EXPECT_EQ(Input::screenWidth(), 720);
    EXPECT_THROW(Input::setScreenSize(0, 10), std::invalid_argument);

    EXPECT_FALSE(Input::isPointerOverUi({10, 10}));
    Input::setUiHitTest([](glm::vec2 p) { return p.y > 1000; });
    EXPECT_TRUE(Input::isPointerOverUi({10, 1200}));
    EXPECT_FALSE(Input::isPointerOverUi({10, 10}));
}

} // namespace
