#pragma once

#include <cstddef>
#include <ranges>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// What a component lists as the references it cannot work without (Component::requiredWires).
// The world asks once a scene or an instantiated template has been built, before any of its
// callbacks run, and an empty one fails that build, naming the component's type and the field.
// Only the build is checked: a target destroyed later just empties the handle, as ever.
class Wiring {
public:
    // `wire` is anything that reads false when empty: a Ref, a template pointer.
    template <class W>
    requires(!std::ranges::range<W>) void need(const char* field, const W& wire) {
        if (!static_cast<bool>(wire)) {
            missing_.emplace_back(field);
        }
    }
    // Every element of a fixed list of wires (a row of previews, a pair of marks).
    template <std::ranges::range L> void need(const char* field, const L& wires) {
        std::size_t i = 0;
        for (const auto& wire : wires) {
            if (!static_cast<bool>(wire)) {
                missing_.push_back(std::string(field) + "[" + std::to_string(i) + "]");
            }
            ++i;
        }
    }

    // The fields found empty, in the order they were listed.
    const std::vector<std::string>& missing() const { return missing_; }

private:
    std::vector<std::string> missing_;
};

} // namespace engine
