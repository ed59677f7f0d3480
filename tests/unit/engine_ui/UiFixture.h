/*
 * Gives UI tests a world with a root canvas, a builder for placed elements, a way to run single
 * frames with input, and a tolerant rectangle comparison. Tests derive from the fixture and add
 * their own widgets under canvasObject.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/ScopedWorld.h"

namespace ui_test {

// A world with a root canvas on a screen of the given size.
struct UiFixture : ::testing::Test {
    testing_support::ScopedWorld w;
    engine::SceneObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;

    // Input is static state shared by the tests, so it is reset here and again in the destructor;
    // otherwise events or a screen size would leak into the next test.
    UiFixture() {
        engine::Input::reset();
        canvasObject = &engine::createObject("Canvas");
        canvas = &canvasObject->addComponent<engine::Canvas>();
    }
    ~UiFixture() override { engine::Input::reset(); }

    engine::RectTransform& element(const char* name, engine::SceneObject* parent, glm::vec2 anchorMin,
                                   glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
        // A null parent puts the element directly under the canvas.
        engine::SceneObject& o = engine::createUiObject(name, parent ? parent : canvasObject);
        auto& r = *o.getComponent<engine::RectTransform>();
        r.setAnchorMin(anchorMin);
        r.setAnchorMax(anchorMax);
        r.setPivot(pivot);
        r.setAnchoredPosition(position);
        r.setSizeDelta(size);
        return r;
    }

    // One frame with the given input events fed after beginFrame.
    template <class F> void frame(F&& feed) {
        engine::Input::beginFrame();
        feed();
        w.world().tick(1.f / 60.f);
    }
    void frame() {
        frame([] {});
    }
};

inline void expectRect(const engine::UiRect& got, const engine::UiRect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3);
    EXPECT_NEAR(got.y, want.y, 1e-3);
    EXPECT_NEAR(got.width, want.width, 1e-3);
    EXPECT_NEAR(got.height, want.height, 1e-3);
}

} // namespace ui_test
