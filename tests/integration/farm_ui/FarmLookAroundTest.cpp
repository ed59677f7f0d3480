// Looking around the farm: a drag pans, the wheel or a pinch zooms, the camera glides back to its
// framing a while after the last touch and never leaves the farm; a tapped animal hops and calls;
// the line under the counters says what the stars are for.
#include "tests/integration/farm_ui/FarmUiFixture.h"

#include "tests/allocation_counter/AllocationCounter.h"

#include "Scripts/Farm/FarmAnimal.h"
#include "Scripts/Farm/FarmCameraControl.h"
#include "Scripts/Farm/FarmManager.h"
#include "Scripts/Farm/FarmSection.h"
#include "Scripts/Farm/FarmSectionItem.h"
#include "Scripts/Farm/IdleMotion.h"
#include "Scripts/Farm/NextTargetLabel.h"
#include "Scripts/GameSystem/SceneNames.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/platform/SaveWriter.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Graphic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Farm::FarmCameraControl;
using Farm::FarmManager;
using Farm::FarmSectionItem;
using farm_ui_tests::FarmUiTest;

// Finds the single component of a type in the loaded scene. A count other than one is recorded as
// a failure; with none at all, at(0) throws, which ends the test instead of handing out a bad
// reference.
template <class T> T& only() {
    const std::vector<T*> found = engine::findObjectsOfType<T>(true);
    EXPECT_EQ(found.size(), 1u);
    return *found.at(0);
}

// The helpers compare two cameras: camera() is the one that renders, framed() is where the live
// virtual camera wants it. At rest the two positions agree, and the distance between them shows
// how far the player has looked away.
class FarmLookAroundTest : public FarmUiTest {
protected:
    // A named farm with its entrance built and, in the hen house, the hen and its run.
    FarmManager& loadBuiltFarm() {
        // Terms and name are set before the load, since a farm without a name opens its name
        // prompt over the scene.
        data().termsOfUseAccepted().setValue(true);
        data().farmConfig().farmName = "Barn";
        engine::world().loadSceneNow(GameSystem::SceneNames::FARM);
        frame();
        FarmManager& manager = only<FarmManager>();
        for (FarmSectionItem* item : manager.sectionSequence.at(0)->getItems()) {
            item->sceneObject().setActive(true);
        }
        // The second section gets three of its items and stays unfinished, which leaves the chicks
        // unbuilt and a price for the target line to count.
        Farm::FarmSection& hens = *manager.sectionSequence.at(1);
        for (const char* name : {"Hen", "HenRun", "Coop"}) {
            hens.getItemByName(name)->sceneObject().setActive(true);
        }
        // The items were switched on directly and not through activate, so the sections settle
        // their completion before any frame runs.
        for (Farm::FarmSection* section : manager.getSections()) {
            section->settleCompletion();
        }
        data().stars().setValue(0);
        runFor(4.f); // the framing settles on what is built
        return manager;
    }
    static engine::Camera& camera() { return *engine::Camera::main(); }
    static glm::vec3 framed() { return engine::VirtualCamera::live()->transform().position(); }
    // Follows the ray to the plane y = 0. From a height of 10 with a direction whose y is -0.5,
    // the factor is -10 / -0.5 = 20 lengths along the ray. The ray must slope downwards: a level
    // one would divide by zero.
    static glm::vec3 groundUnder(glm::vec2 screen) {
        const engine::Ray ray = camera().screenPointToRay(screen);
        return ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
    }
    // Moves the finger in equal parts, one a frame, so the camera sees a motion and not a jump.
    // From x 300 to 700 in 12 steps the first stop is about 333 and the last is exactly 700, where
    // the finger is lifted.
    static void drag(int finger, glm::vec2 from, glm::vec2 to, int steps = 12) {
        frame([&] { engine::Input::touchDown(finger, from); });
        for (int i = 1; i <= steps; ++i) {
            const glm::vec2 at = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
            frame([&] { engine::Input::touchMove(finger, at); });
        }
        frame([&] { engine::Input::touchUp(finger, to); });
        frame();
    }
    static glm::vec2 screenOf(const engine::SceneObject& o) {
        // Starts from the first renderer's box, because an empty box at the origin would pull the
        // centre away from the object. The object needs at least one renderer that the search
        // returns, or front() has nothing to refer to.
        engine::Bounds box = o.getComponentsInChildren<engine::MeshRenderer>(false).front()->bounds();
        for (const engine::MeshRenderer* look : o.getComponentsInChildren<engine::MeshRenderer>(false)) {
            box.encapsulate(look->bounds().min());
            box.encapsulate(look->bounds().max());
        }
        return glm::vec2(camera().worldToScreenPoint(box.center));
    }
};

TEST_F(FarmLookAroundTest, ADragPansUnderTheFingerAndTheWheelOrAPinchZoomsWithinLimits) {
    loadBuiltFarm();
    const FarmCameraControl& control = only<FarmCameraControl>();
    // The later distances are measured against the framing, so the camera has to have arrived
    // there first.
    ASSERT_LT(glm::distance(camera().transform().position(), framed()), 1e-3f) << "at rest on its framing";

    const glm::vec2 from{300.f, 1100.f};
    const glm::vec2 to{700.f, 700.f};
    // The world point under the finger is taken before the drag; afterwards the same point has to
    // lie under the finger's new place.
    const glm::vec3 grabbed = groundUnder(from);
    drag(0, from, to);
    EXPECT_LT(glm::distance(groundUnder(to), grabbed), 0.2f) << "the ground stays under the finger";
    EXPECT_GT(glm::length(control.pan()), 1.f);

    // A press that begins on a button is the button's: no pan, whatever it is dragged over.
    const glm::vec3 before = camera().transform().position();
    const glm::vec2 onPlay = centreOf(*engine::UiEventSystem::findButton("PlayButton"));
    // The finger leaves the button and travels 600 pixels over open farm, so a control that looked
    // at the current position instead of the first one would pan here.
    drag(0, onPlay, onPlay + glm::vec2(0.f, 600.f));
    EXPECT_LT(glm::distance(camera().transform().position(), before), 1e-3f);

    // The camera's height stands for its distance: it looks down on the farm, so coming nearer
    // lowers it.
    const auto distanceToGround = [] { return camera().transform().position().y; };
    const float height = distanceToGround();
    frame([] {
        engine::Input::mouseMove({540.f, 1000.f});
        engine::Input::mouseWheel({0.f, 2.f});
    });
    EXPECT_LT(distanceToGround(), height * 0.9f) << "the wheel away zooms in";
    // Far more wheel movement than the range needs, so the zoom must come to rest on its limit.
    // The way back gets twice as many frames because it crosses the whole range.
    for (int i = 0; i < 40; ++i) {
        frame([] { engine::Input::mouseWheel({0.f, 3.f}); });
    }
    EXPECT_NEAR(control.zoom(), control.minZoom, 1e-4f) << "no nearer than the limit";
    for (int i = 0; i < 80; ++i) {
        frame([] { engine::Input::mouseWheel({0.f, -3.f}); });
    }
    EXPECT_NEAR(control.zoom(), control.maxZoom, 1e-4f) << "no farther than the limit";

    // Two fingers spread apart: nearer.
    const float zoom = control.zoom();
    // Starts at the far limit, where there is room to come nearer. The fingers go from 200 pixels
    // apart to 600, evenly about x 540, and the zoom must fall below 0.7 of its value.
    frame([] {
        engine::Input::touchDown(0, {440.f, 1000.f});
        engine::Input::touchDown(1, {640.f, 1000.f});
    });
    for (int i = 1; i <= 10; ++i) {
        frame([i] {
            engine::Input::touchMove(0, {440.f - 20.f * static_cast<float>(i), 1000.f});
            engine::Input::touchMove(1, {640.f + 20.f * static_cast<float>(i), 1000.f});
        });
    }
    frame([] {
        engine::Input::touchUp(0, {240.f, 1000.f});
        engine::Input::touchUp(1, {840.f, 1000.f});
    });
    EXPECT_LT(control.zoom(), zoom * 0.7f);
}

TEST_F(FarmLookAroundTest, TheCameraStaysInTheFarmAndGlidesBackToItsFramingAfterAWhile) {
    loadBuiltFarm();
    const FarmCameraControl& control = only<FarmCameraControl>();
    for (int i = 0; i < 8; ++i) {
        drag(0, {1000.f, 600.f}, {100.f, 1500.f}); // far past the farm's south-eastern corner
    }
    const engine::Transform& t = camera().transform();
    const glm::vec3 forward = t.rotation() * glm::vec3(0.f, 0.f, 1.f);
    // The point where the middle of the view meets the ground. The next line does the same from
    // the framing's position with the same direction, so the two points can be compared.
    const glm::vec3 look = t.position() + forward * (-t.position().y / forward.y);
    const glm::vec3 framedLook = framed() + (framed().y / -forward.y) * forward;
    // The framing itself may look past the farm's edge, and then the limit gives way to it: with
    // an edge at 20 and a framing aimed at 23, the camera may stop at 23. The limits are
    // two-dimensional, so their y is the world's z.
    EXPECT_NEAR(look.x, std::max(control.farmMax.x, framedLook.x), 1e-3f) << "held at the eastern edge";
    EXPECT_NEAR(look.z, std::min(control.farmMin.y, framedLook.z), 1e-3f) << "held at the southern edge";

    // One second short of the idle time, the camera must still be where the drags left it. The
    // next 6 seconds cover that last second and the glide back.
    runFor(control.idleSeconds - 1.f);
    EXPECT_GT(glm::distance(t.position(), framed()), 1.f) << "left where the player put it for a while";
    runFor(6.f);
    EXPECT_LT(glm::distance(t.position(), framed()), 0.05f) << "back on its framing";
}

TEST_F(FarmLookAroundTest, ATappedAnimalHopsAndCallsAndAnUnbuiltOneStaysSilent) {
    FarmManager& manager = loadBuiltFarm();
    Farm::FarmSection& hens = *manager.sectionSequence.at(1);
    engine::SceneObject& hen = hens.getItemByName("Hen")->sceneObject();
    ASSERT_NE(hen.getComponent<Farm::FarmAnimal>(), nullptr);
    const glm::vec2 at = screenOf(hen);
    // Makes sure that the hen is what a tap at this point meets, and not something standing in
    // front of it.
    ASSERT_EQ(FarmCameraControl::animalAt(at), hen.getComponent<Farm::FarmAnimal>());

    const engine::AudioClipPtr call = hen.getComponent<Farm::FarmAnimal>()->call;
    ASSERT_TRUE(call);
    tapAt(at);
    EXPECT_TRUE(hen.getComponent<Farm::IdleMotion>()->isHopping());
    EXPECT_EQ(manager.sfxSource->lastOneShotClip(), call);
    const glm::vec3 cameraAfterTap = camera().transform().position();
    EXPECT_LT(glm::distance(cameraAfterTap, framed()), 1e-3f) << "a tap is no pan";

    // The chicks are not built: where they would stand, a tap wakes nothing.
    engine::SceneObject& chicks = hens.getItemByName("Chicks")->sceneObject();
    // Switched on just long enough to project their place on the screen. No frame runs in between,
    // so the rest of the farm does not get to react.
    chicks.setActive(true);
    const glm::vec2 chicksAt = screenOf(chicks);
    chicks.setActive(false);
    runFor(1.f);
    EXPECT_NE(FarmCameraControl::animalAt(chicksAt), chicks.getComponent<Farm::FarmAnimal>());
    tapAt(chicksAt);
    EXPECT_NE(manager.sfxSource->lastOneShotClip(), chicks.getComponent<Farm::FarmAnimal>()->call);
}

TEST_F(FarmLookAroundTest, TheLineUnderTheCountersSaysWhatTheStarsAreFor) {
    FarmManager& manager = loadBuiltFarm();
    const Farm::NextTargetLabel& target = only<Farm::NextTargetLabel>();
    Farm::FarmSection& hens = *manager.sectionSequence.at(1);
    // The stars still missing from the section, which is the number the label has to show while
    // the player has none.
    int left = 0;
    for (const FarmSectionItem* item : hens.getInactiveItems(1000)) {
        left += item->costStars;
    }
    // With more than one star missing, the three cases differ. If 5 were missing, the label would
    // read 5 at no stars, 1 at four stars, and the call to build at five.
    ASSERT_GT(left, 1);
    const struct {
        int stars;
        std::string shown;
    } cases[] = {
        {0, std::to_string(left) + " \u2605 to the Pond"},
        {left - 1, "1 \u2605 to the Pond"},
        {left, "Build on to the Pond!"},
    };
    for (const auto& c : cases) {
        data().stars().setValue(c.stars);
        frame();
        EXPECT_EQ(target.label->text(), c.shown);
        EXPECT_TRUE(target.label->sceneObject().activeInHierarchy());
    }
    // The last section leads to a finished farm, which says what comes next.
    for (std::size_t s = 0; s + 1 < manager.sectionSequence.size(); ++s) {
        for (FarmSectionItem* item : manager.sectionSequence[s]->getItems()) {
            item->sceneObject().setActive(true);
        }
    }
    for (Farm::FarmSection* section : manager.getSections()) {
        section->settleCompletion();
    }
    data().stars().setValue(0);
    // Just the ending is compared below, so the check does not depend on what the last section
    // costs.
    const std::string last = Farm::NextTargetLabel::textFor(manager, 1);
    EXPECT_NE(last.find(" \u2605 to a finished farm"), std::string::npos) << last;
    // Here the items are built through their own activate, so the label has to follow without a
    // call to settleCompletion.
    for (FarmSectionItem* item : manager.sectionSequence.back()->getItems()) {
        item->activate(false);
    }
    frame();
    EXPECT_EQ(target.label->text(), Farm::NextTargetLabel::FARM_FINISHED);
}

// Looking around is per-frame work: a settled farm's frames, and a drag's, allocate nothing.
TEST_F(FarmLookAroundTest, ASettledFarmAndADragAllocateNothingFrameByFrame) {
    loadBuiltFarm();
    // The farm's load saves; the writer's thread allocates as it writes, and counts here too.
    engine::SaveWriter::instance().flush();
    // The press, the first move and a short wait come before the count is taken, so that what is
    // set up once at the start of a drag is not charged to its frames.
    frame([] { engine::Input::touchDown(0, {500.f, 1000.f}); });
    frame([] { engine::Input::touchMove(0, {520.f, 1040.f}); });
    runFor(0.2f);
    const long before = testing_support::allocationCount();
    // Sixty frames of a finger moving one pixel each way, then a second with the finger held
    // still. The release comes after the comparison and is not part of the measure.
    for (int i = 0; i < 60; ++i) {
        frame([i] {
            engine::Input::touchMove(0, {520.f + static_cast<float>(i), 1040.f + static_cast<float>(i)});
        });
    }
    runFor(1.f);
    EXPECT_EQ(testing_support::allocationCount() - before, 0);
    frame([] { engine::Input::touchUp(0, {580.f, 1100.f}); });
}

// Behind a new farm's name prompt there is nothing to aim at yet.
TEST_F(FarmLookAroundTest, ANewFarmShowsNoTargetBehindItsNamePrompt) {
    // The terms are accepted but no name is set, which is what brings up the prompt.
    data().termsOfUseAccepted().setValue(true);
    engine::world().loadSceneNow(GameSystem::SceneNames::FARM);
    runFor(0.6f);
    EXPECT_FALSE(only<Farm::NextTargetLabel>().line->activeInHierarchy());
}

} // namespace
