#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/ui/UiRect.h"

namespace engine {

// Where the keyboard's and the gamepad's focus goes among a screen's buttons, by their rectangles
// alone (screen pixels, origin at the bottom left), so that every window gets the same moves.
enum class FocusMove { Next, Previous, Left, Right, Up, Down };

// The rectangles' indices in reading order: rows from the top down, each row from the left. Two
// rectangles share a row when their middles are less than half the lower one's height apart.
std::vector<std::size_t> readingOrder(const std::vector<UiRect>& rects);

// The index the focus goes to from `current` (nothing: none is focused yet) among rectangles
// given in reading order. Next and Previous step through that order and wrap around. An arrow
// goes to the nearest rectangle that lies that way (no further aside than half as far ahead,
// and nearer sideways counting more); when none does, Left and Up step back and Right and Down on, as
// Previous and Next. With nothing focused every move starts at the first. Nothing when `rects`
// is empty.
std::optional<std::size_t> focusMoveTarget(const std::vector<UiRect>& rects,
                                           std::optional<std::size_t> current, FocusMove move);

} // namespace engine
