#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"

namespace engine {

// Base of the components that draw something in the 3D scene and have world bounds (mesh and
// line renderers). The presentation model works without any backend: headless runs keep the same
// components and the same values; a window's renderer only reads them.
class Renderer : public Component {
public:
    // Drawn by cameras whose cullingMask has this bit (0 to 31).
    int layer = 0;
    // Higher draws later among transparent things (lines, particles) at the same depth.
    int sortingOrder = 0;
    bool castShadows = true;

    // The smallest axis-aligned world box around what it draws.
    virtual Bounds bounds() const = 0;
};

namespace detail {

// The components of one kind that are active and enabled right now, for the backend to walk
// without searching the scene. Removal swaps with the last one, so the order is not stable.
template <class T> class LiveSet {
public:
    static constexpr std::size_t NONE = std::numeric_limits<std::size_t>::max();
    void add(T* item, std::size_t& slot) {
        if (slot != NONE) {
            return;
        }
        slot = items_.size();
        items_.push_back(item);
    }
    template <class SlotOf> void remove(std::size_t& slot, SlotOf slotOf) {
        if (slot == NONE) {
            return;
        }
        T* last = items_.back();
        items_[slot] = last;
        slotOf(*last) = slot;
        items_.pop_back();
        slot = NONE;
    }
    const std::vector<T*>& items() const { return items_; }

private:
    std::vector<T*> items_;
};

} // namespace detail

} // namespace engine
