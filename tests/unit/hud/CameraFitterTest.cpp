#include "Scripts/GameSystem/CameraFitter.h"

#include "tests/support/ScopedWorld.h"

#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::Camera;
using GameSystem::CameraFitter;
using GameSystem::CameraPreset;

const CameraPreset TALL{0.56f, 10.f, {0.f, 14.f, -20.f}};
const CameraPreset TALLER{0.46f, 12.f, {0.f, 15.f, -21.f}};

class CameraFitting : public testing::Test {
protected:
    void SetUp() override { engine::Input::reset(); }
    void TearDown() override { engine::Input::reset(); }

    Camera& makeCamera(bool orthographic, std::string tag = "MainCamera") {
        engine::SceneObject& object = engine::createObject("Camera");
        object.setTag(std::move(tag));
        object.transform().setPosition({0.f, 1.f, -30.f});
        Camera& camera = object.addComponent<Camera>();
        camera.orthographic = orthographic;
        camera.orthographicSize = 5.f;
        return camera;
    }
    // A playfield of two boxes; a far-away sphere under an inactive child must not count.
    engine::SceneObject& makePlayfield() {
        engine::SceneObject& field = engine::createObject("Playfield");
        const auto box = [&](const char* name, glm::vec3 position, glm::vec3 scale) -> engine::SceneObject& {
            engine::SceneObject& part = engine::createObject(name, &field);
            part.transform().setPosition(position);
            part.transform().setLocalScale(scale);
            part.addComponent<engine::MeshRenderer>(engine::MeshKind::Box, engine::Color::white());
            return part;
        };
        box("Ground", {1.f, 2.f, 0.f}, {4.f, 6.f, 2.f});
        box("Wall", {5.f, 2.f, 0.f}, {0.5f, 0.5f, 0.5f});
        box("Hidden", {100.f, 100.f, 0.f}, {1.f, 1.f, 1.f}).setActive(false);
        return field;
    }
    CameraFitter& makeFitter(engine::SceneObject* target, std::vector<CameraPreset> presets) {
        CameraFitter& fitter = engine::createObject("CameraFitter").addComponent<CameraFitter>();
        fitter.targetObject = engine::Ref<engine::SceneObject>(target);
        fitter.presets = std::move(presets);
        return fitter;
    }

    testing_support::ScopedWorld world;
};

TEST_F(CameraFitting, RoundsTheAspectRatioToHundredthsWithHalvesToEven) {
    Camera& camera = makeCamera(true);
    CameraFitter& fitter = makeFitter(nullptr, {});
    fitter.targetCamera = engine::Ref<Camera>(&camera);
    struct Case {
        int width, height;
        float rounded;
    };
    // 9:16, 9:19.5, 3:4, then exact halves (binary fractions) both ways.
    for (const Case& c :
         {Case{1080, 1920, 0.56f}, Case{900, 1950, 0.46f}, Case{1200, 1600, 0.75f}, Case{125, 1000, 0.12f},
          Case{375, 1000, 0.38f}, Case{625, 1000, 0.62f}, Case{875, 1000, 0.88f}}) {
        engine::Input::setScreenSize(c.width, c.height);
        EXPECT_FLOAT_EQ(fitter.getRoundedAspectRatio(), c.rounded) << c.width << "x" << c.height;
    }
}

TEST_F(CameraFitting, TakesTheMatchingPresetOrFramesThePlayfieldOnTheMainCamera) {
    struct Case {
        int width, height;
        const CameraPreset* expected; // null: computed from the playfield
    };
    for (const Case& c : {Case{1080, 1920, &TALL}, Case{900, 1950, &TALLER}, Case{1200, 1600, nullptr}}) {
        testing_support::ScopedWorld scene;
        engine::Input::setScreenSize(c.width, c.height);
        Camera& camera = makeCamera(true);
        engine::SceneObject& field = makePlayfield();
        makeFitter(&field, {TALL, TALLER});
        scene.run(1);

        const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height);
        if (c.expected) {
            EXPECT_FLOAT_EQ(camera.orthographicSize, c.expected->orthoSize) << label;
            EXPECT_EQ(camera.transform().position(), c.expected->cameraPosition) << label;
            continue;
        }
        // Playfield box: x -1..3, y -1..5; the wall box: x 4.75..5.25, y 1.75..2.25. Together
        // x -1..5.25 (half 3.125, centre 2.125), y -1..5 (half 3, centre 2).
        const float aspect = 1200.f / 1600.f;
        EXPECT_NEAR(camera.orthographicSize, 3.125f / aspect + 0.08f, 1e-4f) << label;
        const glm::vec3 position = camera.transform().position();
        EXPECT_NEAR(position.x, 2.125f, 1e-4f);
        EXPECT_NEAR(position.y, 2.f + 3.f, 1e-4f);
        EXPECT_FLOAT_EQ(position.z, -30.f);
    }
}

TEST_F(CameraFitting, TheEarlierOfTwoClosePresetsWins) {
    engine::Input::setScreenSize(1080, 1920); // 0.56
    Camera& camera = makeCamera(true);
    engine::SceneObject& field = makePlayfield();
    const CameraPreset first{0.59f, 7.f, {1.f, 2.f, 3.f}};
    const CameraPreset closer{0.56f, 9.f, {4.f, 5.f, 6.f}};
    makeFitter(&field, {first, closer});
    world.run(1);
    EXPECT_FLOAT_EQ(camera.orthographicSize, 7.f);
    EXPECT_EQ(camera.transform().position(), first.cameraPosition);
}

TEST_F(CameraFitting, AHeightTallerThanTheWidthAllowsIsFramedByHeight) {
    engine::Input::setScreenSize(1200, 1600);
    Camera& camera = makeCamera(true);
    engine::SceneObject& field = engine::createObject("Tower");
    field.transform().setLocalScale({1.f, 20.f, 1.f});
    field.addComponent<engine::MeshRenderer>(engine::MeshKind::Box, engine::Color::white());
    makeFitter(&field, {});
    world.run(1);
    EXPECT_NEAR(camera.orthographicSize, 10.08f, 1e-4f);
}

// A camera looking down on a field centred off the origin: the field's depth runs up the screen,
// and the framing is centred on it (in the free part below the heads-up bar when there is one).
TEST_F(CameraFitting, ACameraLookingDownCentresTheFieldBelowTheHud) {
    struct Case {
        float hudHeight; // canvas units; the canvas is at scale 1 on this screen
        float orthoSize, z;
    };
    // No bar: half the depth (15) plus the margin, centred on z 2. A bar over a quarter of the
    // screen: the depth must fit in the other three quarters (15 / 0.75), and the view centre
    // moves up by the quarter of the visible half height (0.25 x 20.08) so the field sits
    // midway below the bar.
    for (const Case& c : {Case{0.f, 15.08f, 2.f}, Case{250.f, 20.08f, 2.f + 0.25f * 20.08f}}) {
        testing_support::ScopedWorld scene;
        engine::Input::setScreenSize(1000, 1000); // no preset for a square window
        Camera& camera = makeCamera(true);
        camera.transform().setPosition({0.f, 20.f, -4.f});
        camera.transform().setEulerAngles({90.f, 0.f, 0.f});
        engine::SceneObject& ground = engine::createObject("Ground");
        ground.transform().setPosition({1.f, -0.25f, 2.f});
        ground.transform().setLocalScale({12.f, 0.5f, 30.f});
        ground.addComponent<engine::MeshRenderer>(engine::MeshKind::Box, engine::Color::white());
        engine::Canvas& hud = engine::createObject("HUD").addComponent<engine::Canvas>();
        hud.referenceResolution = {1000.f, 1000.f};
        CameraFitter& fitter = makeFitter(&ground, {TALL});
        fitter.YOffset = 20.f;
        fitter.hudCanvas = engine::Ref<engine::Canvas>(&hud);
        fitter.hudTopHeight = c.hudHeight;
        scene.run(1);

        EXPECT_NEAR(camera.orthographicSize, c.orthoSize, 1e-3f) << c.hudHeight;
        const glm::vec3 position = camera.transform().position();
        EXPECT_NEAR(position.x, 1.f, 1e-4f) << c.hudHeight;
        EXPECT_NEAR(position.y, 19.75f, 1e-4f) << c.hudHeight;
        EXPECT_NEAR(position.z, c.z, 1e-3f) << c.hudHeight;
        // The field's near and far ends both lie inside the free part of the view.
        const float bottom = position.z - camera.orthographicSize;
        const float hudEdge = position.z + camera.orthographicSize * (1.f - 2.f * c.hudHeight / 1000.f);
        EXPECT_LT(bottom, 2.f - 15.f) << c.hudHeight;
        EXPECT_GT(hudEdge, 2.f + 15.f) << c.hudHeight;
    }
}

TEST_F(CameraFitting, ATargetWithoutRenderersGetsTheMarginAloneAndTheOffsetAboveIt) {
    engine::Input::setScreenSize(1200, 1600);
    Camera& camera = makeCamera(true);
    engine::SceneObject& empty = engine::createObject("Empty");
    empty.transform().setPosition({4.f, -2.f, 7.f});
    CameraFitter& fitter = makeFitter(&empty, {TALL});
    fitter.YOffset = 1.5f;
    world.run(1);
    EXPECT_NEAR(camera.orthographicSize, 0.08f, 1e-6f);
    EXPECT_EQ(camera.transform().position(), glm::vec3(4.f, -0.5f, -30.f));
}

TEST_F(CameraFitting, LeavesAPerspectiveCameraAloneAndCannotBeBuiltWithoutATarget) {
    engine::Input::setScreenSize(1080, 1920);
    Camera& perspective = makeCamera(false);
    engine::SceneObject& field = makePlayfield();
    makeFitter(&field, {TALL});
    world.run(3);
    EXPECT_FLOAT_EQ(perspective.orthographicSize, 5.f);
    EXPECT_EQ(perspective.transform().position(), glm::vec3(0.f, 1.f, -30.f));

    // Nothing to frame without a target: a scene or template that forgets it is not built.
    engine::ObjectTemplate unwired;
    unwired.name = "Fitter";
    unwired.build = [](engine::SceneObject& root) { root.addComponent<CameraFitter>(); };
    try {
        engine::instantiate(unwired);
        FAIL() << "built without a target";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("GameSystem::CameraFitter.targetObject is not wired"),
                  std::string::npos)
            << e.what();
    }
}

// A window resized or turned during the level is framed for its new shape, and so is a heads-up
// bar that changed height with it; a frame with nothing changed leaves a camera moved by hand.
TEST_F(CameraFitting, FramesAgainWhenTheScreenOrTheBarChanges) {
    engine::Input::setScreenSize(1080, 1920);
    Camera& camera = makeCamera(true);
    engine::SceneObject& field = makePlayfield();
    CameraFitter& fitter = makeFitter(&field, {TALL, TALLER});
    world.run(1);
    EXPECT_FLOAT_EQ(camera.orthographicSize, TALL.orthoSize);
    camera.orthographicSize = 3.f;
    world.run(2);
    EXPECT_FLOAT_EQ(camera.orthographicSize, 3.f) << "nothing changed: not fitted again";

    engine::Input::setScreenSize(900, 1950);
    world.run(1);
    EXPECT_FLOAT_EQ(camera.orthographicSize, TALLER.orthoSize);
    EXPECT_EQ(camera.transform().position(), TALLER.cameraPosition);

    // A square window: computed from the field (its x half-extent 2.5 over the aspect 1, plus
    // the margin), then again when a bar takes the top quarter.
    engine::Input::setScreenSize(1000, 1000);
    world.run(1);
    const float square = camera.orthographicSize;
    EXPECT_GT(square, 2.5f);
    engine::Canvas& hud = engine::createObject("HUD").addComponent<engine::Canvas>();
    hud.referenceResolution = {1000.f, 1000.f};
    fitter.hudCanvas = engine::Ref<engine::Canvas>(&hud);
    fitter.hudTopHeight = 250.f;
    world.run(1);
    EXPECT_GT(camera.orthographicSize, square);
}

} // namespace
