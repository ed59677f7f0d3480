/*
 * Checks which virtual camera leads and how the brain carries the real camera over to it.
 * VirtualCamera::live() ranks the active virtual cameras, and the brain, as frames run, puts the
 * leader's position and field of view on its own object, at once for the first leader and over
 * defaultBlendTime for the next. The tests open a ScopedWorld before calling the helpers, which
 * create the objects in it.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"
#include "tests/support/ScopedWorld.h"

using engine::CameraBrain;
using engine::VirtualCamera;
using testing_support::ScopedWorld;

namespace {

VirtualCamera& shot(const char* name, glm::vec3 at, int priority, float fov = 60.f) {
    engine::SceneObject& o = engine::createObject(name);
    o.transform().setPosition(at);
    auto& camera = o.addComponent<VirtualCamera>();
    camera.priority = priority;
    camera.fieldOfView = fov;
    return camera;
}

CameraBrain& brainOnCamera(float blend) {
    engine::SceneObject& o = engine::createObject("Main Camera");
    o.addComponent<engine::Camera>();
    auto& brain = o.addComponent<CameraBrain>();
    brain.defaultBlendTime = blend;
    return brain;
}

} // namespace

TEST(VirtualCamera, TheLiveOneHasTheHighestPriorityAndPrioritizeBreaksTies) {
    ScopedWorld w;
    VirtualCamera& a = shot("A", {}, 10);
    VirtualCamera& b = shot("B", {}, 10);
    VirtualCamera& c = shot("C", {}, 5);
    // Equal priorities: the one enabled last leads until another is prioritized.
    EXPECT_EQ(VirtualCamera::live(), &b);
    a.prioritize();
    EXPECT_EQ(VirtualCamera::live(), &a);
    c.priority = 11;
    EXPECT_EQ(VirtualCamera::live(), &c);
    // An inactive camera is never live, whatever its priority.
    c.sceneObject().setActive(false);
    EXPECT_EQ(VirtualCamera::live(), &a);
    a.sceneObject().setActive(false);
    b.sceneObject().setActive(false);
    EXPECT_EQ(VirtualCamera::live(), nullptr);
}

TEST(CameraBrain, CutsToTheFirstCameraAndEasesToTheNextOverTheBlendTime) {
    ScopedWorld w;
    CameraBrain& brain = brainOnCamera(2.f);
    VirtualCamera& a = shot("A", {0.f, 10.f, 0.f}, 10, 40.f);
    w.run(1);
    EXPECT_EQ(brain.transform().position(), glm::vec3(0.f, 10.f, 0.f))
        << "the first live camera is taken at once";
    EXPECT_FALSE(brain.isBlending());

    VirtualCamera& b = shot("B", {10.f, 10.f, 0.f}, 0, 60.f);
    // B enters at priority 0, below A's 10, so it is this write that makes it the leader; the
    // brain has to notice a priority changed on a live component.
    b.priority = 100;
    w.run(1); // the blend begins where the camera stands
    EXPECT_TRUE(brain.isBlending());
    EXPECT_EQ(brain.activeCamera(), &b);
    w.runFor(0.5f);
    const float quarter = brain.transform().position().x;
    EXPECT_GT(quarter, 0.f);
    EXPECT_LT(quarter, 2.5f) << "eased: a quarter of the time covers less than a quarter of the way";
    w.runFor(0.5f);
    EXPECT_NEAR(brain.transform().position().x, 5.f, 0.2f) << "half the time, half the way";
    // The lens blends along with the position: halfway from 40 to 60 degrees is 50.
    EXPECT_NEAR(brain.getComponent<engine::Camera>()->fieldOfView, 50.f, 1.f);

    // Game time stops in a pause, and the blend with it.
    engine::Time::setTimeScale(0.f);
    // Only about one second of the blend is left, so three seconds that counted would have
    // finished it.
    w.runFor(3.f);
    EXPECT_TRUE(brain.isBlending());
    // The scale must be back at 1 before the remaining second can pass.
    engine::Time::setTimeScale(1.f);
    w.runFor(1.1f);
    EXPECT_FALSE(brain.isBlending());
    EXPECT_EQ(brain.transform().position(), glm::vec3(10.f, 10.f, 0.f));
    EXPECT_FLOAT_EQ(brain.getComponent<engine::Camera>()->fieldOfView, 60.f);
    (void)a;
}
