/*
 * Checks the bookkeeping that turns the touching pairs of two physics steps into contacts that
 * began and contacts that ended. Pairs of body numbers become order-free keys, step() sorts them
 * and drops repeats, and compareSteps() reports the differences between two such lists.
 */
#include "engine/physics/ContactPairs.h"

#include <gtest/gtest.h>

using namespace engine::contacts;

namespace {

// The helpers accept this local type, so a key member is enough for them to work on an entry.
struct Entry {
    PairKey key;
};

std::vector<Entry> step(std::initializer_list<std::pair<int, int>> pairs) {
    std::vector<Entry> out;
    for (auto [x, y] : pairs) {
        out.push_back({PairKey::of(x, y)});
    }
    sortUnique(out);
    return out;
}

// Turns keys back into plain int pairs, smaller number first, so expectations can be written as
// literals.
std::vector<std::pair<int, int>> keys(const std::vector<Entry>& entries) {
    std::vector<std::pair<int, int>> out;
    for (const auto& e : entries) {
        out.emplace_back(static_cast<int>(e.key.a), static_cast<int>(e.key.b));
    }
    return out;
}

} // namespace

TEST(ContactPairs, KeyIgnoresOrderAndListsAreSortedWithoutRepeats) {
    EXPECT_EQ(PairKey::of(3, 7), PairKey::of(7, 3));
    auto s = step({{7, 3}, {1, 2}, {9, 4}, {3, 7}, {2, 1}});
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 2}, {3, 7}, {4, 9}}), keys(s));
}

TEST(ContactPairs, CompareStepsFindsBeginningsAndEndsInKeyOrder) {
    struct Case {
        const char* what;
        std::vector<Entry> before, now;
        std::vector<std::pair<int, int>> began, ended;
    } cases[] = {
        {"nothing to nothing", step({}), step({}), {}, {}},
        {"first contact", step({}), step({{2, 1}, {5, 4}}), {{1, 2}, {4, 5}}, {}},
        {"steady contact stays silent", step({{1, 2}}), step({{2, 1}}), {}, {}},
        {"mixed",
         step({{1, 2}, {3, 4}, {6, 9}}),
         step({{3, 4}, {1, 5}, {9, 8}}),
         {{1, 5}, {8, 9}},
         {{1, 2}, {6, 9}}},
        {"all end", step({{1, 2}, {3, 4}}), step({}), {}, {{1, 2}, {3, 4}}},
    };
    for (const auto& c : cases) {
        std::vector<Entry> began, ended;
        compareSteps(
            c.before, c.now, [&](const Entry& e) { began.push_back(e); },
            [&](const Entry& e) { ended.push_back(e); });
        EXPECT_EQ(c.began, keys(began)) << c.what;
        EXPECT_EQ(c.ended, keys(ended)) << c.what;
    }
}

TEST(ContactPairs, ForgetDropsEveryPairOfABody) {
    auto s = step({{1, 2}, {2, 3}, {3, 4}});
    // Body 2 is second in 1-2 and first in 2-3, so both halves of the key have to be looked at.
    forget(s, 2);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{3, 4}}), keys(s));
}
