/*
 * Drives small object trees and scenes through whole frames and compares what came of them, often
 * as ordered lists of names or log lines, so a callback in the wrong place fails just as a missing
 * one does. Apart from the tests of random numbers and of an event outliving its handle, the tests
 * work inside a ScopedWorld. One rule runs through many of them: destroy() and loadScene() only
 * ask, and the change comes at the end of the next tick(), so checks stand on both sides of a
 * tick. The probe's lines gather in a log shared by tests, which is why fixtures and tests drain
 * it with probe::take() before or after use. Scenes, templates and subsystems that a test
 * registers are taken out again by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "tests/support/ScopedWorld.h"
#include "tests/unit/engine_core/Probe.h"

using engine::ObjectTemplate;
using engine::Ref;
using engine::SceneObject;
using engine::SceneRegistry;
using probe::Probe;
using Lines = std::vector<std::string>;

namespace {

// Carries nothing, so a search by type is the one thing that can find it; OtherMarker is the
// second kind, put on single objects to show which of several candidates a search picks.
struct Marker : engine::Component {};
struct OtherMarker : engine::Component {};

// Turns a search result into names in the same order, so one comparison checks both the members
// and their order. Each pointer is dereferenced, so the list must hold no null.
Lines names(const std::vector<Marker*>& found) {
    Lines out;
    for (Marker* m : found) {
        out.push_back(m->sceneObject().name());
    }
    return out;
}

Lines names(const std::vector<SceneObject*>& found) {
    Lines out;
    for (SceneObject* o : found) {
        out.push_back(o->name());
    }
    return out;
}

TEST(WeakRefs, ReadEmptyFromTheEndOfTheFrameOfDestroy) {
    testing_support::ScopedWorld scoped;
    SceneObject& parent = engine::createObject("parent");
    SceneObject& child = engine::createObject("child", &parent);
    Marker& m = child.addComponent<Marker>();
    const Ref<SceneObject> parentRef = parent.ref();
    const Ref<SceneObject> childRef(child);
    const Ref<Marker> markerRef(&m);
    // A weak reference converts to one of the base class; the copy has to go empty together with
    // the one it came from.
    const Ref<engine::Component> asBase = markerRef;
    // The transform is reached through its object, and a reference to it must end with that object
    // too.
    const Ref<engine::Transform> transformRef(&child.transform());

    engine::destroy(parent);
    // The mark is visible at once on the object, on its child and on the child's component, though
    // nothing has been removed yet.
    EXPECT_TRUE(parent.isDestroyed());
    EXPECT_TRUE(child.isDestroyed());
    EXPECT_TRUE(m.isDestroyed());
    EXPECT_EQ(childRef.get(), &child); // still there until the frame ends
    EXPECT_EQ(engine::world().objectCount(), 2u);

    engine::world().tick(1.f / 60.f);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(markerRef);
    EXPECT_FALSE(asBase);
    EXPECT_FALSE(transformRef);
    EXPECT_TRUE(childRef == nullptr);
    EXPECT_TRUE(childRef == Ref<SceneObject>());
    // Reaching through an empty reference throws instead of following a dead pointer; code that
    // may meet one has to test it first.
    EXPECT_THROW(childRef->name(), std::logic_error);
    EXPECT_EQ(engine::world().objectCount(), 0u);
    EXPECT_EQ(engine::world().componentCount(), 0u);
}

// What goes with a destroyed object is what is below it when the frame ends: a child taken out
// before then stays (and can be destroyed on its own later), one put in goes.
TEST(WeakRefs, ADestroyedObjectTakesTheChildrenItHasAtTheEndOfTheFrame) {
    testing_support::ScopedWorld scoped;
    SceneObject& parent = engine::createObject("parent");
    SceneObject& leaving = engine::createObject("leaving", &parent);
    SceneObject& joining = engine::createObject("joining");
    const Ref<SceneObject> leavingRef(leaving), joiningRef(joining);

    engine::destroy(parent);
    leaving.setParent(nullptr);
    joining.setParent(&parent);
    // Being destroyed is read from the parents an object has now, not stamped on it when destroy()
    // ran: leaving was below the doomed parent a moment ago and is free again, while joining
    // became doomed by moving in.
    EXPECT_FALSE(leaving.isDestroyed());
    EXPECT_TRUE(joining.isDestroyed());
    engine::world().tick(1.f / 60.f);
    ASSERT_TRUE(leavingRef);
    EXPECT_FALSE(joiningRef);
    EXPECT_FALSE(leaving.isDestroyed());

    engine::destroy(leaving);
    EXPECT_TRUE(leaving.isDestroyed());
    engine::world().tick(1.f / 60.f);
    EXPECT_FALSE(leavingRef);
    EXPECT_EQ(engine::world().objectCount(), 0u);
}

TEST(WeakRefs, DestroyingAComponentKeepsItsObject) {
    testing_support::ScopedWorld scoped;
    probe::take();
    SceneObject& o = engine::createObject("o");
    Probe& p = o.addComponent<Probe>("P");
    // Keeps the per-frame update lines out of the log, so the expected list below holds just the
    // life cycle.
    p.traceUpdates = false;
    o.addComponent<Marker>();
    const Ref<Probe> ref(p);
    engine::destroy(p);
    probe::tick();
    EXPECT_FALSE(ref);
    // Only the Marker is left to count; the transform that the object also has is not part of this
    // number.
    EXPECT_EQ(o.componentCount(), 1u);
    EXPECT_EQ(o.getComponent<Probe>(), nullptr);
    EXPECT_NE(o.getComponent<Marker>(), nullptr);
    // The component was destroyed before its first frame, yet start still comes: it lives on as
    // usual until the frame ends, and onDisable and onDestroy follow then. The closing "|" is
    // written by probe::tick() after the frame.
    EXPECT_EQ(probe::take(), (Lines{"P.awake", "P.onEnable", "P.start", "P.onDisable", "P.onDestroy", "|"}));
}

TEST(WeakRefs, RefsToASceneGoEmptyWithTheSwitch) {
    testing_support::ScopedWorld scoped;
    SceneRegistry::add("Test/Empty", [](engine::Scene&) {});
    const Ref<SceneObject> ref(engine::createObject("old"));
    // Outside a frame the switch is immediate, so the reference is empty without any tick in
    // between.
    engine::world().loadSceneNow("Test/Empty");
    EXPECT_FALSE(ref);
    EXPECT_EQ(engine::world().objectCount(), 0u);
    SceneRegistry::remove("Test/Empty");
}

// root1 { a { a1 (inactive) { a11 } }, b (inactive) }, root2
struct SearchFixture : ::testing::Test {
    testing_support::ScopedWorld scoped;
    SceneObject* root1 = nullptr;
    SceneObject* a = nullptr;
    SceneObject* a1 = nullptr;
    SceneObject* a11 = nullptr;
    SceneObject* b = nullptr;
    SceneObject* root2 = nullptr;

    void SetUp() override {
        root1 = &make("root1", nullptr);
        a = &make("a", root1);
        a1 = &make("a1", a);
        a11 = &make("a11", a1);
        b = &make("b", root1);
        root2 = &make("root2", nullptr);
        // Switched off only after the tree is complete. a11 is never switched off itself; it
        // counts as inactive because its parent a1 is, which the searches below must notice.
        a1->setActive(false);
        b->setActive(false);
        a11->setTag("Target");
        b->setTag("Target");
        root2->setTag("Target");
    }
    // Gives each object a Marker, so a search for Marker that includes inactive objects lists the
    // whole tree in the order it was walked.
    SceneObject& make(const char* name, SceneObject* parent) {
        SceneObject& o = engine::createObject(name, parent);
        o.addComponent<Marker>();
        return o;
    }
};

TEST_F(SearchFixture, ByTypeInHierarchyOrderWithAndWithoutInactive) {
    // Depth first: all that is below a comes before its sibling b, and root1's whole tree comes
    // before root2.
    EXPECT_EQ(names(engine::findObjectsOfType<Marker>(true)),
              (Lines{"root1", "a", "a1", "a11", "b", "root2"}));
    EXPECT_EQ(names(engine::findObjectsOfType<Marker>(false)), (Lines{"root1", "a", "root2"}));
    EXPECT_EQ(engine::findObjectOfType<OtherMarker>(true), nullptr);
    a11->addComponent<OtherMarker>();
    // Without an argument inactive objects are left out, so the component on a11 stays hidden
    // until true is passed.
    EXPECT_EQ(engine::findObjectOfType<OtherMarker>(), nullptr);
    EXPECT_EQ(&engine::findObjectOfType<OtherMarker>(true)->sceneObject(), a11);
}

TEST_F(SearchFixture, ByTagActiveOnlyUnlessAsked) {
    EXPECT_EQ(names(engine::findObjectsWithTag("Target")), (Lines{"root2"}));
    EXPECT_EQ(names(engine::world().findObjectsWithTag("Target", true)), (Lines{"a11", "b", "root2"}));
    EXPECT_EQ(engine::findWithTag("Target"), root2);
    // The single search returns the first hit in hierarchy order: of a11, b and root2 that is a11,
    // while the search of active objects above could only reach root2.
    EXPECT_EQ(engine::world().findWithTag("Target", true), a11);
    EXPECT_EQ(engine::findWithTag("Nothing"), nullptr);
    // A path is followed through inactive objects as well: a1 is off and a11 is still found. On
    // the world the path starts at a root's name, on an object at its children.
    EXPECT_EQ(engine::world().find("root1/a/a1/a11"), a11);
    EXPECT_EQ(root1->find("b"), b);
}

TEST_F(SearchFixture, InChildrenAndInParentHonourInactive) {
    a11->addComponent<OtherMarker>();
    EXPECT_EQ(root1->getComponentInChildren<OtherMarker>(), nullptr);
    EXPECT_NE(root1->getComponentInChildren<OtherMarker>(true), nullptr);
    EXPECT_EQ(names(root1->getComponentsInChildren<Marker>(true)), (Lines{"root1", "a", "a1", "a11", "b"}));
    EXPECT_EQ(names(root1->getComponentsInChildren<Marker>()), (Lines{"root1", "a"}));
    // Self first, then up the chain.
    EXPECT_EQ(&a11->getComponentInParent<Marker>(true)->sceneObject(), a11);
    root1->addComponent<OtherMarker>();
    // Both a11 and root1 now hold the component; the nearest one wins, and an object is its own
    // nearest.
    EXPECT_EQ(&a11->getComponentInParent<OtherMarker>(true)->sceneObject(), a11);
    EXPECT_EQ(&a->getComponentInParent<OtherMarker>()->sceneObject(), root1);
    // a11 and a1 are both inactive and are passed over although each has a Marker, so the first
    // active holder on the way up is a.
    EXPECT_EQ(a11->getComponentInParent<Marker>(false)->sceneObject().name(), "a");
}

TEST(Templates, RegistryAndTemplateValues) {
    testing_support::ScopedWorld scoped;
    auto t = std::make_shared<ObjectTemplate>();
    t->name = "Touch";
    t->tag = "Singleton";
    t->localPosition = {1.f, 2.f, 3.f};
    t->localScale = {2.f, 2.f, 2.f};
    t->build = [](SceneObject& root) {
        root.addComponent<Marker>();
        engine::createObject("inner", &root).addComponent<OtherMarker>();
    };
    engine::Templates::add("Singletons/TouchController", t);
    // The registry hands back the very template that was added, not a copy, so a later change
    // through t is seen by those who look it up.
    EXPECT_EQ(engine::Templates::find("Singletons/TouchController"), t);
    EXPECT_EQ(engine::Templates::find("Singletons/Missing"), nullptr);

    SceneObject& first = engine::instantiate(*engine::Templates::find("Singletons/TouchController"));
    EXPECT_EQ(first.name(), "Touch");
    EXPECT_EQ(first.tag(), "Singleton");
    EXPECT_EQ(first.transform().localPosition(), glm::vec3(1.f, 2.f, 3.f));
    EXPECT_EQ(first.transform().localScale(), glm::vec3(2.f));
    EXPECT_NE(first.getComponentInChildren<OtherMarker>(), nullptr);

    t->tag = "UIObject"; // game code may change a template; later copies follow
    EXPECT_EQ(engine::instantiate(*t).tag(), "UIObject");
    // An instance takes its values when it is made; changing the template afterwards leaves it
    // alone.
    EXPECT_EQ(first.tag(), "Singleton");
    EXPECT_TRUE(engine::Templates::remove("Singletons/TouchController"));
}

TEST(Templates, InstantiateUnderAParentKeepsOrConvertsTheTemplatePlacement) {
    testing_support::ScopedWorld scoped;
    SceneObject& parent = engine::createObject("parent");
    parent.transform().setPosition({10.f, 0.f, 0.f});
    parent.transform().setLocalScale(glm::vec3(2.f));
    ObjectTemplate t;
    t.name = "thing";
    t.localPosition = {1.f, 0.f, 0.f};

    // With false the template's position is taken as local: 1 scaled by the parent's 2 and moved
    // by 10 gives 12 in the world.
    SceneObject& local = engine::instantiate(t, &parent, false);
    EXPECT_EQ(local.parent(), &parent);
    EXPECT_EQ(local.transform().localPosition(), glm::vec3(1.f, 0.f, 0.f));
    EXPECT_EQ(local.transform().position(), glm::vec3(12.f, 0.f, 0.f));

    // With true the template's placement is kept in the world and the local values are worked out
    // from it: (1 - 10) / 2 = -4.5. The local scale shrinks to match, so the lossy scale stays 1
    // below a parent of scale 2.
    SceneObject& world = engine::instantiate(t, &parent, true);
    EXPECT_EQ(world.transform().position(), glm::vec3(1.f, 0.f, 0.f));
    EXPECT_EQ(world.transform().localPosition(), glm::vec3(-4.5f, 0.f, 0.f));
    EXPECT_EQ(world.transform().lossyScale(), glm::vec3(1.f));

    const glm::quat turn = engine::quatFromEuler({0.f, 90.f, 0.f});
    // A position and rotation given here are world values, even with a parent; the template's own
    // position is not added. They are compared with a tolerance, since they pass through the
    // parent's transform and back.
    SceneObject& placed = engine::instantiate(t, glm::vec3(5.f, 5.f, 5.f), turn, &parent);
    EXPECT_NEAR(glm::distance(placed.transform().position(), glm::vec3(5.f)), 0.f, 1e-5f);
    EXPECT_NEAR(glm::dot(placed.transform().rotation(), turn), 1.f, 1e-5f);
    EXPECT_EQ(parent.children(), (std::vector<SceneObject*>{&local, &world, &placed}));
}

TEST(Templates, ABuilderThatThrowsLeavesNothingBehind) {
    testing_support::ScopedWorld scoped;
    probe::take();
    ObjectTemplate t;
    t.name = "broken";
    // Adds a component before it throws, so there is a half-built tree with something in it to
    // clear away.
    t.build = [](SceneObject& root) {
        root.addComponent<Probe>("P");
        throw std::runtime_error("no template for kind 9");
    };
    // The builder's own exception reaches the caller, and the counts below are already zero
    // without a frame having run.
    EXPECT_THROW(engine::instantiate(t), std::runtime_error);
    EXPECT_EQ(engine::world().objectCount(), 0u);
    EXPECT_EQ(engine::world().componentCount(), 0u);
    engine::world().tick(0.1f);
    EXPECT_TRUE(probe::take().empty()); // no callback ever reached the half-built tree
}

struct SceneFixture : ::testing::Test {
    testing_support::ScopedWorld scoped;
    Lines loaded;
    // Notes the number of roots along with the name, which shows that the scene was already built
    // when the handler ran. Level reads "Level:1" although it has two objects, as hud is a child.
    void onLoaded(engine::Scene& s) { loaded.push_back(s.name() + ":" + std::to_string(s.rootCount())); }
    void SetUp() override {
        // Drops lines an earlier test may have left in the shared log.
        probe::take();
        SceneRegistry::add("Scenes/Farm", [](engine::Scene&) {
            engine::createObject("farm").addComponent<Probe>("F").traceUpdates = false;
        });
        SceneRegistry::add("Scenes/Level", [](engine::Scene&) {
            SceneObject& o = engine::createObject("level");
            o.addComponent<Probe>("L").traceUpdates = false;
            engine::createObject("hud", &o);
        });
    }
    void TearDown() override {
        SceneRegistry::remove("Scenes/Farm");
        SceneRegistry::remove("Scenes/Level");
    }
};

TEST_F(SceneFixture, SwitchHappensAtTheEndOfTheFrameThenSceneLoaded) {
    // Inside TEST_F, this points to a class derived from the fixture. The cast makes the pointer
    // fit the fixture's method, and the same pair of pointer and method is what ends the
    // subscription further down.
    engine::world().sceneLoaded.subscribe(static_cast<SceneFixture*>(this), &SceneFixture::onLoaded);
    engine::world().loadSceneNow("Farm"); // found by its last part
    EXPECT_EQ(engine::world().activeScene().name(), "Farm");
    EXPECT_EQ(engine::world().activeScene().path(), "Scenes/Farm");
    const Ref<SceneObject> farm(engine::world().find("farm"));
    Probe& f = *farm->getComponent<Probe>();
    // Asks for the switch in the middle of an update and looks at once whether the old scene still
    // stands; it must, as other objects may still have work to do in this frame.
    f.onUpdate = [this](Probe& self) {
        engine::world().loadScene("Scenes/Level");
        self.note(engine::world().find("farm") ? "farmStillThere" : "farmGone");
        loaded.push_back("requested");
        self.onUpdate = nullptr;
    };
    probe::tick();
    EXPECT_FALSE(farm);
    EXPECT_EQ(engine::world().activeScene().name(), "Level");
    // "requested" comes before "Level:1": loadScene() returned first, and the event came only once
    // the new scene was in place.
    EXPECT_EQ(loaded, (Lines{"Farm:1", "requested", "Level:1"}));
    // The old scene is torn down before the new one wakes, all within one frame. There is no
    // "L.start" yet, because a scene switched in at the end of a frame starts in the next.
    EXPECT_EQ(probe::take(), (Lines{"F.awake", "F.onEnable", "F.start", "F.farmStillThere", "F.onDisable",
                                    "F.onDestroy", "L.awake", "L.onEnable", "|"}));

    engine::world().sceneLoaded.unsubscribe(static_cast<SceneFixture*>(this), &SceneFixture::onLoaded);
    engine::world().loadScene("Scenes/Farm");
    probe::tick();
    EXPECT_EQ(loaded.size(), 3u);
    EXPECT_NE(engine::world().find("farm"), nullptr);
    EXPECT_EQ(engine::world().find("level"), nullptr);
    probe::take();
}

TEST_F(SceneFixture, UnknownSceneIsRefusedClearly) {
    engine::world().loadSceneNow("Scenes/Farm");
    try {
        // The name is checked at the call itself, so the error reaches the code that asked and not
        // the end of some later frame.
        engine::world().loadScene("Scenes/Nowhere");
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("unknown scene \"Scenes/Nowhere\""), std::string::npos)
            << e.what();
    }
    EXPECT_THROW(engine::world().loadSceneNow("Nowhere"), std::invalid_argument);
    // Runs a frame to show that the refused calls left no switch waiting.
    probe::tick();
    EXPECT_EQ(engine::world().activeScene().name(), "Farm"); // nothing was lost
    probe::take();
}

// An alias loads its target's one builder under the target's name, even where the last-part rule
// would find nothing (two scenes end in "Farm"); a builder of the alias's own name comes first,
// and removing the alias leaves the target as it was.
TEST_F(SceneFixture, AnAliasLoadsItsTargetUnderTheTargetsName) {
    // A second scene ending in "Farm" makes the short name ambiguous, so only the alias can
    // account for it resolving below.
    SceneRegistry::add("Other/Farm", [](engine::Scene&) { engine::createObject("other"); });
    EXPECT_FALSE(SceneRegistry::has("Farm")) << "ambiguous by its last part";
    SceneRegistry::alias("Farm", "Scenes/Farm");
    // An alias may be added although its target does not exist; it simply does not count as a
    // scene.
    SceneRegistry::alias("Lost", "Scenes/Nowhere");
    EXPECT_EQ(SceneRegistry::resolve("Farm"), "Scenes/Farm");
    EXPECT_FALSE(SceneRegistry::has("Lost")) << "an alias of no scene is no scene";
    const std::vector<std::string> names = SceneRegistry::names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "Farm"), 0) << "one scene, listed once";

    engine::log::Capture log;
    engine::world().loadSceneNow("Farm");
    EXPECT_EQ(engine::world().activeScene().path(), "Scenes/Farm");
    EXPECT_NE(engine::world().find("farm"), nullptr);
    // The log gives the scene's full path, not the alias it was asked for by.
    EXPECT_EQ(log.count("Scene loaded: Scenes/Farm"), 1u);

    SceneRegistry::add("Farm", [](engine::Scene&) { engine::createObject("own"); });
    engine::world().loadSceneNow("Farm");
    EXPECT_NE(engine::world().find("own"), nullptr);
    // Builder and alias share one name, and each call takes away one of them, the builder first;
    // the third call finds nothing and says so.
    EXPECT_TRUE(SceneRegistry::remove("Farm")); // the builder
    EXPECT_TRUE(SceneRegistry::remove("Farm")); // then the alias
    EXPECT_FALSE(SceneRegistry::remove("Farm"));
    EXPECT_TRUE(SceneRegistry::remove("Lost"));
    EXPECT_TRUE(SceneRegistry::has("Scenes/Farm"));
    // TearDown knows only the two scenes of SetUp, so this one has to go here.
    SceneRegistry::remove("Other/Farm");
    probe::take();
}

TEST_F(SceneFixture, LoadSceneNowFromInsideAFrameIsRefusedAndLogged) {
    engine::log::Capture log;
    Probe& p = engine::createObject("p").addComponent<Probe>("P");
    p.traceUpdates = false;
    // The refusal is thrown inside update(), where the frame catches and logs it; tick() itself
    // returns normally and the present scene stays.
    p.onUpdate = [](Probe&) { engine::world().loadSceneNow("Scenes/Level"); };
    engine::world().tick(0.1f);
    ASSERT_EQ(log.errors().size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the message begins with the text.
    EXPECT_EQ(log.errors()[0].rfind("loadSceneNow(\"Scenes/Level\") cannot run inside a frame", 0), 0u);
    EXPECT_EQ(engine::world().find("level"), nullptr);
    EXPECT_NE(engine::world().find("p"), nullptr);
    p.onUpdate = nullptr;
    probe::take();
}

TEST_F(SceneFixture, AnErrorInASceneLoadedHandlerIsLoggedAndTheFrameGoesOn) {
    engine::log::Capture log;
    // A lambda cannot be named again as a method can, so its subscription is known by an id made
    // of an owner and a number.
    engine::world().sceneLoaded.subscribe(engine::HandlerId::of(this, 1),
                                          [](engine::Scene&) { throw std::runtime_error("handler failed"); });
    engine::world().loadScene("Scenes/Level");
    probe::tick();
    EXPECT_EQ(log.errors(), (Lines{"handler failed"}));
    EXPECT_EQ(engine::world().activeScene().name(), "Level");
    probe::tick();
    // The failed handler costs the scene nothing: it woke in the frame of the switch and starts in
    // the one after, as any other.
    EXPECT_EQ(probe::take(), (Lines{"L.awake", "L.onEnable", "|", "L.start", "|"}));
}

// One frame in the guide's order, with the hooks of an engine subsystem.
struct Recorder : engine::Subsystem {
    Lines* log;
    explicit Recorder(Lines* l) : log(l) {}
    void beforeFrame() override { log->push_back("input"); }
    // Rounds to whole milliseconds by adding a half before cutting, so a step of 0.02 s reads 20
    // whichever way float falls. No time is measured.
    void fixedStep(float dt) override { log->push_back("physics " + std::to_string(int(dt * 1000 + 0.5f))); }
    void render() override { log->push_back("render"); }
    // Reads the active scene while it is being unloaded, so the path noted is that of the old
    // scene, not of the next one.
    void sceneUnloading() override { log->push_back("unloading " + engine::world().activeScene().path()); }
};

struct Staged : engine::Component {
    Lines* log;
    explicit Staged(Lines* l) : log(l) {}
    void fixedUpdate() override { log->push_back("fixedUpdate"); }
    void update() override { log->push_back("update"); }
    void onDestroy() override { log->push_back("destroyed"); }
    // Never finishes by itself; it ends with its component. It waits before it writes, so each
    // line stands for one frame that resumed it. Started before the first tick, it is already
    // resumed in that tick, after update.
    engine::Routine waiter() {
        for (;;) {
            co_await engine::nextFrame();
            log->push_back("routine");
        }
    }
};

TEST(Frame, RunsInTheGuidesOrder) {
    testing_support::ScopedWorld scoped;
    Lines log;
    Recorder recorder(&log);
    engine::world().addSubsystem(&recorder);
    SceneRegistry::add("Test/Next", [](engine::Scene&) {});
    engine::world().sceneLoaded.subscribe(engine::HandlerId::of(&log, 1),
                                          [&log](engine::Scene&) { log.push_back("sceneLoaded"); });
    Staged& s = engine::createObject("staged").addComponent<Staged>(&log);
    s.startRoutine(s.waiter());
    // 0.04 s holds two steps of 0.02 s, and each step runs the components' fixedUpdate before the
    // subsystem's physics.
    engine::world().tick(0.04f); // two fixed steps
    engine::destroy(s.sceneObject());
    engine::world().loadScene("Test/Next");
    engine::world().tick(0.f); // no fixed step at all
    // The destroyed object still gets its update and routine in the second frame and goes after
    // render. Only then is the old scene unloaded and the next announced. Nothing follows
    // "unloading " because no scene had been loaded before.
    EXPECT_EQ(log, (Lines{"input", "fixedUpdate", "physics 20", "fixedUpdate", "physics 20", "update",
                          "routine", "render", "input", "update", "routine", "render", "destroyed",
                          "unloading ", "sceneLoaded"}));
    // The world holds a plain pointer, and locals die before scoped, which was declared first;
    // without this it would be left pointing at a dead recorder.
    engine::world().removeSubsystem(&recorder);
    SceneRegistry::remove("Test/Next");
}

TEST(Frame, TimeReadsScaledAndUnscaledClocks) {
    testing_support::ScopedWorld scoped;
    float fixedDelta = 0.f;
    // Starts at a value the clock cannot reach, so a fixedUpdate that never ran would show.
    float fixedClock = -1.f;
    struct Reader : engine::Component {
        float* delta;
        float* clock;
        Reader(float* d, float* c) : delta(d), clock(c) {}
        // Copies both clocks from inside the step, because after tick() they read as the frame's
        // values again.
        void fixedUpdate() override {
            *delta = engine::Time::deltaTime();
            *clock = engine::Time::time();
        }
    };
    engine::createObject("r").addComponent<Reader>(&fixedDelta, &fixedClock);
    engine::Time::setTimeScale(0.5f);
    // 0.1 s at half speed is 0.05 s of game time: two fixed steps of 0.02 s fit, and 0.01 s is
    // left over. So the fixed clock last read 0.04, while the frame's clock reads 0.05 and the
    // unscaled one 0.1.
    engine::world().tick(0.1f);
    EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(engine::Time::unscaledDeltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(engine::Time::time(), 0.05f);
    EXPECT_FLOAT_EQ(engine::Time::realtimeSinceStartup(), 0.1f);
    EXPECT_EQ(engine::Time::frameCount(), 1u);
    EXPECT_FLOAT_EQ(fixedDelta, 0.02f); // inside a fixed step the step is the delta
    EXPECT_FLOAT_EQ(fixedClock, 0.04f);
    EXPECT_THROW(engine::Time::setTimeScale(-1.f), std::invalid_argument);
    EXPECT_THROW(engine::world().tick(-0.1f), std::invalid_argument);
}

TEST(RandomSource, RepeatsFromItsSeedAndKeepsToItsRanges) {
    engine::Random::seed(42);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) {
        first.push_back(engine::Random::range(0, 1000));
    }
    engine::Random::seed(42);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(engine::Random::range(0, 1000), first[static_cast<std::size_t>(i)]);
    }
    bool sawLow = false, sawHigh = false;
    // For integers the upper bound is left out, so the draws come from -2 to 2. With five values
    // and 2000 draws, both ends are as good as sure to turn up.
    for (int i = 0; i < 2000; ++i) {
        const int v = engine::Random::range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        sawLow |= v == -2;
        sawHigh |= v == 2;
        // The float range takes its bounds in either order, and both ends may be returned.
        const float f = engine::Random::range(1.5f, -1.5f);
        ASSERT_GE(f, -1.5f);
        ASSERT_LE(f, 1.5f);
        const float u = engine::Random::value();
        ASSERT_GE(u, 0.f);
        ASSERT_LE(u, 1.f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An integer range with nothing in it gives its lower bound and does not fail.
    EXPECT_EQ(engine::Random::range(5, 5), 5);
}

} // namespace

namespace {

struct Listening : engine::Component {
    Listening(std::vector<int>* c, engine::Event<int>* e) : calls(c), event(e) {}
    std::vector<int>* calls;
    engine::Event<int>* event;
    // Runs within addComponent, so the listener hears an event raised right after it, with no
    // frame between. Subscriptions made through listen() end with the component; no handle is kept
    // here.
    void awake() override {
        listen(*event, &Listening::record);
        listen(*event, &Listening::record); // twice: called twice, as with subscribe()
    }
    void record(int v) { calls->push_back(v); }
};

} // namespace

TEST(Subscriptions, EndWithTheirComponentAndKeepTheEventsOwnRules) {
    testing_support::ScopedWorld scoped;
    std::vector<int> calls;
    engine::Event<int> event;
    SceneObject& o = engine::createObject("Listener");
    auto& l = o.addComponent<Listening>(&calls, &event);
    event.raise(1);
    EXPECT_EQ(calls, (std::vector<int>{1, 1}));

    // A plain unsubscribe still removes the most recent equal subscription.
    event.unsubscribe(&l, &Listening::record);
    event.raise(2);
    EXPECT_EQ(calls, (std::vector<int>{1, 1, 2}));

    engine::destroy(o);
    event.raise(3); // destroyed but not yet gone: still listening until the frame ends
    // Runs the one frame that removes the object and its last subscription; 4 is then heard by
    // nobody.
    scoped.run(1);
    event.raise(4);
    EXPECT_EQ(calls, (std::vector<int>{1, 1, 2, 3}));
    EXPECT_TRUE(event.empty());
}

TEST(Subscriptions, AHandleOutlivingItsEventDoesNotTouchIt) {
    // Declared outside the block so that it outlives the event it belongs to.
    engine::Subscription handle;
    std::vector<std::string> calls;
    {
        engine::Event<int> event;
        struct L {
            std::vector<std::string>* calls;
            void on(int) { calls->push_back("on"); }
        } l{&calls};
        handle = event.connect(&l, &L::on);
        EXPECT_TRUE(handle.active());
        // The copy has its own list: resetting the handle empties the original and leaves the copy
        // with its one handler.
        engine::Event<int> copy = event; // a copy's handlers do not answer to the original's handles
        handle.reset();
        EXPECT_TRUE(event.empty());
        EXPECT_EQ(copy.size(), 1u);
        // Connects again so that the handle is live when the event dies at the end of the block;
        // that death alone must make it inactive.
        handle = event.connect(&l, &L::on);
    }
    EXPECT_FALSE(handle.active());
    handle.reset(); // the event is gone: nothing to do, nothing touched
}

namespace {

// Raises its event from onDestroy: a listener torn down earlier in the same pass must not hear it.
struct RaisingOnDestroy : engine::Component {
    explicit RaisingOnDestroy(engine::Event<int>* e) : event(e) {}
    engine::Event<int>* event;
    void onDestroy() override { event->raise(9); }
};

} // namespace

TEST(Subscriptions, EndRightAfterTheirOwnersOnDestroy) {
    testing_support::ScopedWorld scoped;
    std::vector<int> calls;
    engine::Event<int> event;
    SceneObject& parent = engine::createObject("parent");
    // The listener sits on the parent, which is torn down before the child whose onDestroy raises
    // the event.
    parent.addComponent<Listening>(&calls, &event);
    engine::createObject("child", &parent).addComponent<RaisingOnDestroy>(&event);
    engine::destroy(parent);
    scoped.run(1);
    // If subscriptions ended only after the whole pass, the parent's two would still be there and
    // this would hold 9 twice.
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(event.empty());
}

namespace {

struct Ranked : engine::Subsystem {
    Ranked(Lines* l, std::string n) : log(l), name(std::move(n)) {}
    Lines* log;
    std::string name;
    // When set, this subsystem is added from inside beforeFrame, once, as the pointer is cleared
    // right after. That puts the addition in the middle of a running phase.
    engine::Subsystem* joinLate = nullptr;
    void beforeFrame() override {
        log->push_back(name);
        if (joinLate) {
            engine::world().addSubsystem(joinLate, engine::ServiceRank::InputSource);
            joinLate = nullptr;
        }
    }
    void render() override { log->push_back(name + " render"); }
};

} // namespace

// Services run by rank, not by the order they were added; equal ranks keep the order of adding,
// and one added while a phase runs waits for the next phase.
TEST(Frame, ServicesRunInRankOrder) {
    testing_support::ScopedWorld scoped;
    Lines log;
    Ranked ui(&log, "ui"), window(&log, "window"), other(&log, "other"), second(&log, "second"),
        input(&log, "input");
    engine::World& w = engine::world();
    w.addSubsystem(&other);
    w.addSubsystem(&ui, engine::ServiceRank::UiEvents);
    w.addSubsystem(&second);
    w.addSubsystem(&window, engine::ServiceRank::Window);
    w.addSubsystem(&window, engine::ServiceRank::Window); // once only
    ui.joinLate = &input;
    w.tick(0.f);
    // input joined while beforeFrame was running, so it is missing from that phase and first heard
    // in render, where its rank already puts it ahead of window. other and second were added
    // without a rank and come after ui, though other was added first.
    EXPECT_EQ(log, (Lines{"window", "ui", "other", "second", "input render", "window render", "ui render",
                          "other render", "second render"}));
    log.clear();
    w.removeSubsystem(&ui);
    w.tick(0.f);
    EXPECT_EQ(log, (Lines{"input", "window", "other", "second", "input render", "window render",
                          "other render", "second render"}));
    // These are locals that die before the world does, so each must be taken out; ui has already
    // gone.
    for (engine::Subsystem* s : {&window, &other, &second, &input}) {
        w.removeSubsystem(s);
    }
}

// One component of a kind, whoever asks first adds it; a derived one already there counts.
TEST(Lookups, GetOrAddComponentAddsOnlyWhenMissing) {
    testing_support::ScopedWorld scoped;
    struct Base : engine::Component {};
    struct Derived : Base {};
    SceneObject& o = engine::createObject("holder");
    Marker& first = o.getOrAddComponent<Marker>();
    EXPECT_EQ(&o.getOrAddComponent<Marker>(), &first);
    EXPECT_EQ(o.getComponents<Marker>().size(), 1u);
    Derived& derived = o.addComponent<Derived>();
    // A Derived is a Base, so the request is met by the one already there. Had a second been
    // added, the count below would be 2.
    EXPECT_EQ(&o.getOrAddComponent<Base>(), &derived);
    EXPECT_EQ(o.getComponents<Base>().size(), 1u);
}

namespace {

// Listens to the program's end as a game component does, and says how often it heard it.
struct QuitListener : engine::Component {
    int heard = 0;
    bool quitInFrame = false;
    // Subscribed through listen(), so the subscription ends with the component and the world is
    // not left calling a dead listener.
    void awake() override { listen(engine::world().quitting, &QuitListener::onQuit); }
    void update() override {
        if (quitInFrame) {
            engine::world().quit();
        }
    }
    void onQuit() { ++heard; }
};

} // namespace

// The end of the program is told once, to the scene still standing, and never from inside a frame
// (where the scene is half-way through its update); a fresh world can end again.
TEST(Quitting, IsRaisedOnceOutsideAFrameWhileTheSceneStands) {
    {
        // The block ends this world before the next one is made, so the second quit() shows that
        // the "already told" state does not carry over.
        testing_support::ScopedWorld scoped;
        QuitListener& listener = engine::createObject("listener").addComponent<QuitListener>();
        engine::world().tick(1.f / 60.f);
        engine::world().quit();
        engine::world().quit();
        EXPECT_EQ(listener.heard, 1);

        listener.quitInFrame = true;
        engine::world().tick(1.f / 60.f); // the throw from update is the frame's error, logged
        EXPECT_EQ(listener.heard, 1);
    }
    testing_support::ScopedWorld again;
    QuitListener& listener = engine::createObject("listener").addComponent<QuitListener>();
    engine::world().quit();
    EXPECT_EQ(listener.heard, 1);
}
