// The world visits in a frame only the components whose class has an update or fixedUpdate of
// its own; these tests hold the finding of that and the order the visits keep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tests/support/ScopedWorld.h"

namespace {

using Calls = std::vector<std::string>;
Calls calls;

struct Plain : engine::Component {};
struct Updates : engine::Component {
    std::string name;
    explicit Updates(std::string n = "u") : name(std::move(n)) {}

protected:
    void update() override { calls.push_back(name + ".update"); }
};
struct InheritsUpdate : Updates {
    InheritsUpdate() : Updates("inherited") {}
};
struct FixedOnly : engine::Component {
protected:
    void fixedUpdate() override { calls.push_back("fixed"); }
};
class PrivateUpdate : public engine::Component {
    void update() override { calls.push_back("private.update"); }
};
struct FinalPlain final : engine::Component {};
struct OnlyStart : engine::Component {
protected:
    void start() override { calls.push_back("start"); }
};

TEST(UpdateList, OverridesAreFoundAtCompileTimeAndDoubtfulCasesCountAsOverrides) {
    using engine::detail::overridesFixedUpdate;
    using engine::detail::overridesUpdate;
    static_assert(!overridesUpdate<Plain>() && !overridesFixedUpdate<Plain>());
    static_assert(!overridesUpdate<OnlyStart>() && !overridesFixedUpdate<OnlyStart>());
    static_assert(overridesUpdate<Updates>() && !overridesFixedUpdate<Updates>());
    static_assert(overridesUpdate<InheritsUpdate>());
    static_assert(!overridesUpdate<FixedOnly>() && overridesFixedUpdate<FixedOnly>());
    // Where the probe cannot see, the component is called as before.
    static_assert(overridesUpdate<PrivateUpdate>());
    static_assert(overridesUpdate<FinalPlain>() && overridesFixedUpdate<FinalPlain>());
    SUCCEED();
}

TEST(UpdateList, UpdatersRunInRegistrationOrderThroughDestructionAndAdditions) {
    testing_support::ScopedWorld scoped;
    calls.clear();
    engine::SceneObject& o = engine::createObject("o");
    o.addComponent<Plain>();
    o.addComponent<Updates>("a");
    o.addComponent<OnlyStart>();
    Updates& b = o.addComponent<Updates>("b");
    o.addComponent<PrivateUpdate>();
    o.addComponent<InheritsUpdate>();
    o.addComponent<FixedOnly>();
    EXPECT_EQ(engine::world().componentCount(), 7u);

    engine::world().tick(engine::Time::fixedDeltaTime());
    EXPECT_EQ(calls, (Calls{"start", "fixed", "a.update", "b.update", "private.update", "inherited.update"}));

    calls.clear();
    engine::destroy(b);
    o.addComponent<Updates>("c");
    o.addComponent<Plain>();
    engine::world().tick(engine::Time::fixedDeltaTime()); // b goes at the end of this frame
    engine::world().tick(engine::Time::fixedDeltaTime());
    EXPECT_EQ(calls, (Calls{"fixed", "a.update", "b.update", "private.update", "inherited.update", "c.update",
                            "fixed", "a.update", "private.update", "inherited.update", "c.update"}));
    EXPECT_EQ(engine::world().componentCount(), 8u);

    // Disabled updaters stay listed but are skipped, as before.
    calls.clear();
    o.getComponent<FixedOnly>()->setEnabled(false);
    engine::world().tick(engine::Time::fixedDeltaTime());
    EXPECT_EQ(calls, (Calls{"a.update", "private.update", "inherited.update", "c.update"}));
}

} // namespace
