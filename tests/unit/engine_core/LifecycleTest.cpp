/*
 * Pins down the order in which the engine calls component callbacks. Most cases are rows of a
 * table: a scenario runs in a fresh ScopedWorld, its probes write to one shared trace, and the
 * whole trace is compared with the expected lines. The tests after the table cover waking of whole
 * trees, components added during update, callbacks that throw, and the number of fixed steps for a
 * given time scale. Scenarios also push lines of their own, which show whether a callback ran
 * before or after a call returned.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "tests/support/ScopedWorld.h"
#include "tests/unit/engine_core/Probe.h"

using engine::ObjectTemplate;
using engine::SceneObject;
using probe::Probe;
using probe::tick;
using Lines = std::vector<std::string>;

namespace {

ObjectTemplate probeTemplate(std::string name, std::string id, bool active = true, bool enabled = true) {
    ObjectTemplate t;
    t.name = std::move(name);
    t.active = active;
    // Captures id and enabled by value, because build runs after this function has returned and
    // its parameters are gone.
    t.build = [id, enabled](SceneObject& root) { root.addComponent<Probe>(id).setEnabled(enabled); };
    return t;
}

struct LifecycleCase {
    const char* name;
    std::function<void()> scenario; // "|" in the trace marks the end of a frame
    Lines expected;
};

class Lifecycle : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(Lifecycle, CallbacksComeInOrder) {
    testing_support::ScopedWorld scoped;
    // The trace is a static list that outlives each test, so lines left by an earlier one are
    // dropped before the scenario starts.
    probe::take();
    GetParam().scenario();
    EXPECT_EQ(probe::take(), GetParam().expected);
}

const LifecycleCase CASES[] = {
    {"ActiveAtInstantiation",
     [] {
         engine::instantiate(probeTemplate("a", "A"));
         // Stands after awake and onEnable but before start in the expected trace: instantiate
         // makes the first two calls itself, while start waits for the next frame.
         probe::trace().push_back("returned");
         tick();
         tick();
     },
     {"A.awake", "A.onEnable", "returned", "A.start", "A.update", "|", "A.update", "|"}},
    {"InactiveAtInstantiationThenActivated",
     [] {
         SceneObject& o = engine::instantiate(probeTemplate("a", "A", false));
         tick();
         // Awake was held back while the object was inactive; it now runs inside setActive, before
         // "activated" is pushed.
         o.setActive(true);
         probe::trace().push_back("activated");
         tick();
     },
     {"|", "A.awake", "A.onEnable", "activated", "A.start", "A.update", "|"}},
    {"DeactivateAndReactivate",
     [] {
         SceneObject& o = engine::instantiate(probeTemplate("a", "A"));
         tick();
         o.setActive(false);
         tick();
         // Brings onEnable again but neither awake nor start, which come once in the life of a
         // component.
         o.setActive(true);
         tick();
     },
     {"A.awake", "A.onEnable", "A.start", "A.update", "|", "A.onDisable", "|", "A.onEnable", "A.update",
      "|"}},
    {"ParentDeactivationReachesChildren",
     [] {
         SceneObject& parent = engine::createObject("parent");
         SceneObject& child = engine::createObject("child", &parent);
         child.addComponent<Probe>("C").traceUpdates = false;
         // The child keeps its own flag and is inactive just through its parent, hence
         // "childSelfOn" next to "childOff".
         parent.setActive(false);
         probe::trace().push_back(child.activeSelf() ? "childSelfOn" : "childSelfOff");
         probe::trace().push_back(child.activeInHierarchy() ? "childOn" : "childOff");
         child.setActive(false); // no change in hierarchy: nothing to call
         // The child's own flag must be on again before the parent returns, or the last line would
         // bring no C.onEnable.
         child.setActive(true);
         parent.setActive(true);
     },
     {"C.awake", "C.onEnable", "C.onDisable", "childSelfOn", "childOff", "C.onEnable"}},
    {"DestroyInTheMiddleOfAFrame",
     [] {
         SceneObject& killer = engine::createObject("killer");
         SceneObject& victim = engine::createObject("victim");
         Probe& k = killer.addComponent<Probe>("K");
         victim.addComponent<Probe>("V");
         tick();
         k.onUpdate = [&victim](Probe& self) {
             // Marks the victim at once but leaves its callbacks for later: V.update still comes
             // in this frame, then V.onDisable and V.onDestroy before the frame mark.
             engine::destroy(victim);
             self.note(victim.isDestroyed() ? "victimMarked" : "victimNotMarked");
             // Makes the hook fire in one frame only; the victim reference it holds is no longer
             // valid in the next.
             self.onUpdate = nullptr;
         };
         tick(); // the victim still updates in this frame, then goes at its end
         tick();
     },
     {"K.awake", "K.onEnable", "V.awake", "V.onEnable", "K.start", "V.start", "K.update", "V.update", "|",
      "K.update", "K.victimMarked", "V.update", "V.onDisable", "V.onDestroy", "|", "K.update", "|"}},
    {"DestroyedBeforeEverActive",
     [] {
         SceneObject& o = engine::instantiate(probeTemplate("a", "A", false));
         engine::destroy(o);
         tick(); // never awake: no onDestroy either
     },
     {"|"}},
    {"ComponentDisabledAtInstantiation",
     [] {
         SceneObject& o = engine::instantiate(probeTemplate("a", "A", true, false));
         tick();
         // A disabled component on an active object has been woken already, so enabling it brings
         // onEnable at once, and start and the first update in the next frame.
         o.getComponent<Probe>()->setEnabled(true);
         tick();
     },
     {"A.awake", "|", "A.onEnable", "A.start", "A.update", "|"}},
    {"ComponentDisabledVersusObjectDeactivated",
     [] {
         SceneObject& o = engine::createObject("a");
         Probe& p = o.addComponent<Probe>("A");
         tick();
         p.setEnabled(false);
         probe::trace().push_back(o.activeInHierarchy() ? "objectStillActive" : "objectInactive");
         tick();
         p.setEnabled(true);
         tick();
         // Gives the same onDisable as setEnabled(false) did, but the component's own flag stays
         // on, so reactivating the object is enough to bring onEnable back.
         o.setActive(false);
         probe::trace().push_back(p.enabled() ? "componentStillEnabled" : "componentDisabled");
         o.setActive(true);
     },
     {"A.awake", "A.onEnable", "A.start", "A.update", "|", "A.onDisable", "objectStillActive", "|",
      "A.onEnable", "A.update", "|", "A.onDisable", "componentStillEnabled", "A.onEnable"}},
    {"AddComponentToActiveAndInactiveObjects",
     [] {
         SceneObject& on = engine::createObject("on");
         SceneObject& off = engine::createObject("off");
         off.setActive(false);
         on.addComponent<Probe>("On");
         // Nothing is called on the inactive object until it is activated after the tick. Its
         // start never shows up because no frame follows.
         off.addComponent<Probe>("Off");
         probe::trace().push_back("added");
         tick();
         off.setActive(true);
     },
     {"On.awake", "On.onEnable", "added", "On.start", "On.update", "|", "Off.awake", "Off.onEnable"}},
    {"TreeWakesParentFirstAfterTheWholeTreeExists",
     [] {
         ObjectTemplate t;
         t.name = "root";
         t.build = [](SceneObject& root) {
             root.addComponent<Probe>("R1");
             SceneObject& child = engine::createObject("child", &root);
             child.addComponent<Probe>("C");
             // Added after the child, yet R2 wakes before C: all components of the parent come
             // first, then those of its children.
             root.addComponent<Probe>("R2");
         };
         engine::instantiate(t);
     },
     {"R1.awake", "R1.onEnable", "R2.awake", "R2.onEnable", "C.awake", "C.onEnable"}},
};

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Lifecycle, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Awake may look up any component of the tree, even ones added after its own.
struct Seeker : engine::Component {
    bool foundLater = false;
    // The result is stored because awake has long finished when the test can look at it.
    void awake() override { foundLater = getComponentInChildren<Probe>(true) != nullptr; }
};

TEST(LifecycleDetails, AwakeSeesEveryComponentOfTheInstantiatedTree) {
    testing_support::ScopedWorld scoped;
    ObjectTemplate t;
    t.name = "root";
    t.build = [](SceneObject& root) {
        // Added before the child exists. If awake ran right here, instead of after build is done,
        // the search would find no Probe.
        root.addComponent<Seeker>();
        engine::createObject("child", &root).addComponent<Probe>("P");
    };
    SceneObject& o = engine::instantiate(t);
    EXPECT_TRUE(o.getComponent<Seeker>()->foundLater);
    probe::take();
}

// An awake that instantiates another template must not cut short the waking of its own tree.
struct Spawner : engine::Component {
    void awake() override {
        probe::trace().push_back("S.awake");
        // The inner tree is woken completely within this call, so N's lines come between S.awake
        // and B.awake.
        engine::instantiate(probeTemplate("spawned", "N"));
    }
};

TEST(LifecycleDetails, InstantiateFromAwakeStillWakesTheRestOfTheTree) {
    testing_support::ScopedWorld scoped;
    probe::take();
    ObjectTemplate t;
    t.name = "root";
    t.build = [](SceneObject& root) {
        engine::createObject("first", &root).addComponent<Spawner>();
        engine::createObject("second", &root).addComponent<Probe>("B");
    };
    engine::instantiate(t);
    // There are no start lines, since the test runs no frame.
    EXPECT_EQ(probe::take(), (Lines{"S.awake", "N.awake", "N.onEnable", "B.awake", "B.onEnable"}));
}

TEST(LifecycleDetails, ComponentsAddedDuringUpdateStartNextFrame) {
    testing_support::ScopedWorld scoped;
    probe::take();
    SceneObject& o = engine::createObject("a");
    Probe& a = o.addComponent<Probe>("A");
    a.onUpdate = [](Probe& self) {
        // B is awake and enabled inside this call, in the middle of A's update, but it gets no
        // start or update until the second frame.
        self.sceneObject().addComponent<Probe>("B");
        self.onUpdate = nullptr;
    };
    tick();
    tick();
    EXPECT_EQ(probe::take(), (Lines{"A.awake", "A.onEnable", "A.start", "A.update", "B.awake", "B.onEnable",
                                    "|", "B.start", "A.update", "B.update", "|"}));
}

// Errors thrown by a callback are logged and the frame goes on for everyone else.
struct Thrower : engine::Component {
    const char* where;
    explicit Thrower(const char* w) : where(w) {}
    void fail(const char* what) {
        // Compares the text; comparing the two pointers would depend on how string literals are
        // stored.
        if (std::string(where) == what) {
            throw std::runtime_error(std::string("boom in ") + what);
        }
    }
    void awake() override { fail("awake"); }
    void onEnable() override { fail("onEnable"); }
    void start() override { fail("start"); }
    void update() override { fail("update"); }
    void fixedUpdate() override { fail("fixedUpdate"); }
    void onDisable() override { fail("onDisable"); }
    void onDestroy() override { fail("onDestroy"); }
};

TEST(LifecycleDetails, ExceptionsFromCallbacksAreLoggedAndTheFrameGoesOn) {
    for (const char* where :
         {"awake", "onEnable", "start", "update", "fixedUpdate", "onDisable", "onDestroy"}) {
        SCOPED_TRACE(where);
        testing_support::ScopedWorld scoped;
        // Created anew for each callback, so the errors counted below belong to this round alone.
        engine::log::Capture log;
        SceneObject& o = engine::createObject("thrower");
        o.addComponent<Thrower>(where);
        // Made after the thrower, so it comes later in the same frame and would miss its calls if
        // an exception ended the frame early.
        Probe& after = engine::createObject("after").addComponent<Probe>("P");
        after.traceUpdates = false;
        for (int i = 0; i < 3; ++i) {
            engine::world().tick(0.02f);
        }
        engine::destroy(o);
        engine::world().tick(0.02f);
        // Three frames before the destroy and one after it.
        EXPECT_EQ(after.updates, 4);
        const std::string expected = std::string("boom in ") + where;
        // update and fixedUpdate fail in each of the four frames (one fixed step each).
        const std::string w = where;
        // The other callbacks fail once only: a start that threw, for example, is not tried again
        // in the next frame.
        const std::size_t times = w == "update" || w == "fixedUpdate" ? 4 : 1;
        EXPECT_EQ(log.errors(), Lines(times, expected));
        probe::take();
    }
}

TEST(LifecycleDetails, FixedStepsFollowScaledTime) {
    struct Case {
        float scale;
        int frames;
        float delta;
        int steps;
    };
    // A step is 0.02 s of scaled time, and what is left over is carried on. Three frames of 1/60 s
    // make 0.05 s, so 2 steps; one frame of 0.1 s makes 5 steps at once; ten frames of 0.01 s at
    // scale 2 make 0.2 s, so 10.
    for (const Case& c : {Case{1.f, 60, 1.f / 60.f, 50}, Case{0.5f, 60, 1.f / 60.f, 25},
                          Case{0.f, 60, 1.f / 60.f, 0}, Case{1.f, 3, 1.f / 60.f, 2}, Case{1.f, 1, 0.1f, 5},
                          Case{2.f, 10, 0.01f, 10}, Case{1.f, 100, 0.02f, 100}}) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.scale << ", " << c.frames << " x " << c.delta);
        testing_support::ScopedWorld scoped;
        Probe& p = engine::createObject("p").addComponent<Probe>("P");
        p.traceUpdates = false;
        engine::Time::setTimeScale(c.scale);
        for (int i = 0; i < c.frames; ++i) {
            engine::world().tick(c.delta);
        }
        EXPECT_EQ(p.fixedUpdates, c.steps);
        // Update follows frames, not scaled time: at scale 0 it still runs 60 times while no fixed
        // step does.
        EXPECT_EQ(p.updates, c.frames);
        EXPECT_NEAR(engine::Time::time(), c.scale * c.frames * c.delta, 1e-4);
        // Real time leaves the scale out, unlike the line above.
        EXPECT_NEAR(engine::Time::realtimeSinceStartup(), c.frames * c.delta, 1e-4);
        probe::take();
    }
}

} // namespace
