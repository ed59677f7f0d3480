#pragma once

#include "engine/core/Component.h"

#include <cstddef>

namespace engine {

// Lines its children up in a centred row, like a horizontal layout group of the editor: the goal
// counters are made by the goal processor at run time, one per goal, and land here. It lays the
// row out again only when the number of children changes.
class RowLayout : public Component {
public:
    float spacing = 24.f; // canvas units between two children

protected:
    void update() override;

private:
    void layOut();
    std::size_t laidOut_ = static_cast<std::size_t>(-1);
};

} // namespace engine
