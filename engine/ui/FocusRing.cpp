/*
 * Sorts screen rectangles into a focus order and picks where a focus move lands. One function
 * returns indices into its input, row by row; the other expects rectangles already rearranged in
 * that order. Nothing is kept between calls. Arrow moves score the candidates by geometry and fall
 * back to stepping through the order when none qualifies.
 */
#include "engine/ui/FocusRing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// How far apart two ranges lie (0 when they overlap).
float gap(float aMin, float aMax, float bMin, float bMax) {
    return std::max({0.f, bMin - aMax, aMin - bMax});
}

} // namespace

std::vector<std::size_t> readingOrder(const std::vector<UiRect>& rects) {
    std::vector<std::size_t> byTop(rects.size());
    for (std::size_t i = 0; i < byTop.size(); ++i) {
        byTop[i] = i;
    }
    // Rows are cut from a list sorted by height on screen, since closeness does not carry over
    // from pair to pair and could not serve as a sort comparison.
    std::stable_sort(byTop.begin(), byTop.end(),
                     [&](std::size_t a, std::size_t b) { return rects[a].center().y > rects[b].center().y; });
    std::vector<std::size_t> order;
    order.reserve(rects.size());
    std::size_t rowStart = 0;
    while (rowStart < byTop.size()) {
        // A row goes on while the next middle is close to the previous one's.
        std::size_t rowEnd = rowStart + 1;
        while (rowEnd < byTop.size()) {
            const UiRect& above = rects[byTop[rowEnd - 1]];
            const UiRect& next = rects[byTop[rowEnd]];
            // Middles at 100, 85 and 70 with heights of 40 form one row: each step of 15 is under
            // 20, though the ends are 30 apart.
            if (above.center().y - next.center().y >= 0.5f * std::min(above.height, next.height)) {
                break;
            }
            ++rowEnd;
        }
        std::stable_sort(
            byTop.begin() + static_cast<std::ptrdiff_t>(rowStart),
            byTop.begin() + static_cast<std::ptrdiff_t>(rowEnd),
            [&](std::size_t a, std::size_t b) { return rects[a].center().x < rects[b].center().x; });
        order.insert(order.end(), byTop.begin() + static_cast<std::ptrdiff_t>(rowStart),
                     byTop.begin() + static_cast<std::ptrdiff_t>(rowEnd));
        rowStart = rowEnd;
    }
    return order;
}

std::optional<std::size_t> focusMoveTarget(const std::vector<UiRect>& rects,
                                           std::optional<std::size_t> current, FocusMove move) {
    const std::size_t n = rects.size();
    if (n == 0) {
        return std::nullopt;
    }
    if (!current || *current >= n) {
        return std::size_t{0};
    }
    const std::size_t at = *current;
    const bool backwards = move == FocusMove::Previous || move == FocusMove::Left || move == FocusMove::Up;
    if (move != FocusMove::Next && move != FocusMove::Previous) {
        const bool horizontal = move == FocusMove::Left || move == FocusMove::Right;
        const float sign = (move == FocusMove::Right || move == FocusMove::Up) ? 1.f : -1.f;
        const UiRect& from = rects[at];
        std::optional<std::size_t> best;
        float bestScore = std::numeric_limits<float>::infinity();
        for (std::size_t i = 0; i < n; ++i) {
            if (i == at) {
                continue;
            }
            const UiRect& to = rects[i];
            const glm::vec2 d = to.center() - from.center();
            const float ahead = sign * (horizontal ? d.x : d.y);
            const float aside = horizontal ? gap(from.yMin(), from.yMax(), to.yMin(), to.yMax())
                                           : gap(from.xMin(), from.xMax(), to.xMin(), to.xMax());
            // Ahead is measured between centres, aside between edges, so overlapping spans are 0
            // aside. At 100 ahead, 50 aside still passes and 51 does not.
            if (ahead <= 0.5f || 2.f * aside > ahead) {
                continue;
            }
            // 100 ahead and 20 aside scores 160 and loses to 150 straight ahead; on a tie the
            // earlier index stays.
            const float score = ahead + 3.f * aside;
            if (score < bestScore) {
                bestScore = score;
                best = i;
            }
        }
        if (best) {
            return best;
        }
    }
    // Adding n first keeps the unsigned index from wrapping below zero: from 0 of 5, a step back
    // gives 4.
    return backwards ? (at + n - 1) % n : (at + 1) % n;
}

} // namespace engine
