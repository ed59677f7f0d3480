#pragma once

#include <algorithm>
#include <compare>
#include <cstdint>
#include <vector>

namespace engine::contacts {

// Two bodies by their ids, smaller id first, so that a pair has one key whichever way Bullet
// reports it and pairs sort the same from run to run.
struct PairKey {
    std::uint64_t a = 0;
    std::uint64_t b = 0;

    static PairKey of(std::uint64_t x, std::uint64_t y) { return x < y ? PairKey{x, y} : PairKey{y, x}; }
    auto operator<=>(const PairKey&) const = default;
    bool involves(std::uint64_t id) const { return a == id || b == id; }
};

// Sorts the pairs found in one step by key and drops repeats. (std::sort, unlike stable_sort,
// needs no buffer: a step allocates nothing.)
template <class Entry> void sortUnique(std::vector<Entry>& entries) {
    std::sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) { return x.key < y.key; });
    auto last = std::unique(entries.begin(), entries.end(),
                            [](const Entry& x, const Entry& y) { return x.key == y.key; });
    entries.erase(last, entries.end());
}

// Walks two sorted, repeat-free lists of pairs: `began` gets every pair of `now` that `before`
// lacks, `ended` every pair of `before` that `now` lacks, both in key order.
template <class Entry, class Began, class Ended>
void compareSteps(const std::vector<Entry>& before, const std::vector<Entry>& now, Began&& began,
                  Ended&& ended) {
    auto b = before.begin();
    auto n = now.begin();
    while (b != before.end() || n != now.end()) {
        if (n == now.end() || (b != before.end() && b->key < n->key)) {
            ended(*b++);
        } else if (b == before.end() || n->key < b->key) {
            began(*n++);
        } else {
            ++b;
            ++n;
        }
    }
}

// Removes every pair that involves the body with this id (it left the world).
template <class Entry> void forget(std::vector<Entry>& entries, std::uint64_t id) {
    std::erase_if(entries, [id](const Entry& e) { return e.key.involves(id); });
}

} // namespace engine::contacts
