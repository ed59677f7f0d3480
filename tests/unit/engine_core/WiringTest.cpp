#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/support/ScopedWorld.h"
#include "tests/unit/engine_core/Probe.h"

using engine::ObjectTemplate;
using engine::Ref;
using engine::SceneObject;
using engine::SceneRegistry;
using Lines = std::vector<std::string>;

namespace wiring_test {

struct Target : engine::Component {};

// Needs its target and both marks; `spare` may stay empty.
struct Needy : probe::Probe {
    Needy() : Probe("N") {}
    Ref<Target> target;
    std::array<Ref<SceneObject>, 2> marks;
    Ref<Target> spare;

protected:
    void requiredWires(engine::Wiring& wiring) const override {
        wiring.need("target", target);
        wiring.need("marks", marks);
    }
};

// Builds "root/holder" with a Needy and "root/target" with a Target; wire() fills what it is
// told to.
void build(SceneObject& root, bool wireTarget, bool wireMarks) {
    SceneObject& holder = engine::createObject("holder", &root);
    Target& target = engine::createObject("target", &root).addComponent<Target>();
    Needy& needy = holder.addComponent<Needy>();
    if (wireTarget) {
        needy.target = Ref<Target>(target);
    }
    if (wireMarks) {
        needy.marks = {root.ref(), holder.ref()};
    }
}

std::string messageOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "no error";
}

struct WiringFixture : ::testing::Test {
    testing_support::ScopedWorld scoped;
    void SetUp() override { probe::take(); }
    void TearDown() override {
        SceneRegistry::remove("Scenes/Wired");
        SceneRegistry::remove("Scenes/Unwired");
        probe::take();
    }
};

TEST_F(WiringFixture, ASceneMissingAWireIsNotBuiltAndTheErrorNamesComponentAndField) {
    SceneRegistry::add("Scenes/Wired",
                       [](engine::Scene&) { build(engine::createObject("root"), true, true); });
    SceneRegistry::add("Scenes/Unwired",
                       [](engine::Scene&) { build(engine::createObject("root"), false, true); });
    int loads = 0;
    engine::world().sceneLoaded.subscribe(engine::HandlerId::of(this, 1), [&](engine::Scene&) { ++loads; });

    engine::world().loadSceneNow("Scenes/Wired");
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(probe::take(), (Lines{"N.awake", "N.onEnable"})); // `spare` left empty is no error

    EXPECT_EQ(
        messageOf([] { engine::world().loadSceneNow("Scenes/Unwired"); }),
        "scene \"Scenes/Unwired\" not built: wiring_test::Needy.target is not wired (on \"root/holder\")");
    // Nothing of it woke; the scene is empty and not loaded; the last one was torn down as ever.
    EXPECT_EQ(probe::take(), (Lines{"N.onDisable", "N.onDestroy"}));
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(engine::world().activeScene().rootCount(), 0u);
    EXPECT_FALSE(engine::world().activeScene().isLoaded());
    EXPECT_EQ(engine::world().objectCount(), 0u);
    EXPECT_EQ(engine::world().componentCount(), 0u);
    probe::tick();
    EXPECT_EQ(probe::take(), (Lines{"|"}));

    // Asked for in a frame, the switch logs the same error and the frame loop goes on.
    engine::log::Capture log;
    engine::world().loadSceneNow("Scenes/Wired");
    engine::world().loadScene("Scenes/Unwired");
    probe::tick();
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("Needy.target is not wired"), std::string::npos) << log.errors()[0];
    probe::tick();
    EXPECT_EQ(engine::world().activeScene().path(), "Scenes/Unwired");
    EXPECT_EQ(loads, 2);
}

TEST_F(WiringFixture, EveryEmptyRequiredWireIsListedOnce) {
    ObjectTemplate t;
    t.name = "needy";
    t.build = [](SceneObject& root) {
        build(root, false, false);
        engine::createObject("second", &root).addComponent<Needy>().target =
            Ref<Target>(root.getComponentInChildren<Target>());
    };
    EXPECT_EQ(
        messageOf([&] { engine::instantiate(t); }),
        "\"needy\" cannot be instantiated: wiring_test::Needy.target is not wired (on \"needy/holder\"); "
        "wiring_test::Needy.marks[0] is not wired (on \"needy/holder\"); "
        "wiring_test::Needy.marks[1] is not wired (on \"needy/holder\"); "
        "wiring_test::Needy.marks[0] is not wired (on \"needy/second\"); "
        "wiring_test::Needy.marks[1] is not wired (on \"needy/second\")");
    // Taken away before any callback, as a template whose builder throws.
    EXPECT_EQ(engine::world().objectCount(), 0u);
    probe::tick();
    EXPECT_EQ(probe::take(), (Lines{"|"}));
}

// A template is checked once its tree is built; inside a scene's build, once the scene's builder
// is done, so the builder may wire what it instantiated.
TEST_F(WiringFixture, TemplatesAreCheckedWhenBuiltOrWithTheirScene) {
    auto t = std::make_shared<ObjectTemplate>();
    t->name = "needy";
    t->build = [](SceneObject& root) { build(root, true, true); };
    engine::instantiate(*t);
    EXPECT_EQ(probe::take(), (Lines{"N.awake", "N.onEnable"}));

    auto half = std::make_shared<ObjectTemplate>();
    half->name = "half";
    half->build = [](SceneObject& root) { build(root, false, true); };
    SceneRegistry::add("Scenes/Wired", [half](engine::Scene&) {
        SceneObject& o = engine::instantiate(*half);
        Needy& needy = *o.getComponentInChildren<Needy>();
        needy.target = Ref<Target>(o.getComponentInChildren<Target>());
    });
    engine::world().loadSceneNow("Scenes/Wired");
    EXPECT_EQ(probe::take(), (Lines{"N.onDisable", "N.onDestroy", "N.awake", "N.onEnable"}));
    EXPECT_NE(
        messageOf([&] { engine::instantiate(*half); }).find("Needy.target is not wired (on \"half/holder\")"),
        std::string::npos);
}

// Only the build is checked: a target destroyed later empties the wire without an error, and a
// later instantiate checks its own tree, not the scene around it.
TEST_F(WiringFixture, ATargetDestroyedAfterTheBuildIsNoBuildError) {
    SceneRegistry::add("Scenes/Wired",
                       [](engine::Scene&) { build(engine::createObject("root"), true, true); });
    engine::world().loadSceneNow("Scenes/Wired");
    Needy& needy = *engine::world().findObjectOfType<Needy>();
    engine::destroy(*engine::world().find("root/target"));
    engine::log::Capture log;
    probe::tick();
    EXPECT_FALSE(needy.target);

    ObjectTemplate plain;
    plain.name = "plain";
    plain.build = [](SceneObject& root) { root.addComponent<Target>(); };
    engine::instantiate(plain);
    probe::tick();
    EXPECT_TRUE(log.errors().empty()) << log.errors()[0];
    EXPECT_EQ(engine::world().activeScene().rootCount(), 2u);
}

} // namespace wiring_test
