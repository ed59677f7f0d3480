#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/UiRect.h"

struct _TTF_Font;

namespace engine {

enum class TextAnchor;

// The UI's font, DejaVu Sans (the system's, found through fontconfig, else the game's own copy in
// the resources' fonts/ folder), opened
// with SDL2_ttf at each pixel size. Headless runs measure with it too, so that a hit test on a
// link gives the same answer with and without a window; without the font, text is measured
// with a plain average advance.
namespace fonts {

bool available();
const std::string& path(bool bold);
// At most this many sizes (regular and bold counted apart) are kept open; a screen uses a handful.
inline constexpr std::size_t MAX_OPEN_FONTS = 24;
// nullptr without the font. The font stays valid until the next call of get (which may close the
// least recently used one), so use it at once and do not keep it.
_TTF_Font* get(int pixelSize, bool bold);
// How many sizes are open now.
std::size_t openCount();
// The pixel size of a label's font size at a canvas scale.
int pixelSize(int fontSize, float scale);
// Width in pixels of one line of UTF-8 text.
float width(std::string_view utf8, int pixelSize, bool bold);
// Distance between two lines' baselines, in pixels.
float lineHeight(int pixelSize, bool bold);

} // namespace fonts

// A part of a laid-out text on one line, in screen pixels: its lower-left corner and size.
struct TextRun {
    std::string text;
    UiRect rect;
    int link = -1; // index of the link span it belongs to, or -1
};

struct TextSpan {
    std::size_t begin = 0; // byte offsets into the text
    std::size_t end = 0;
};

// Breaks `text` into lines no wider than `wrapWidth` (at spaces; "\n" always breaks; a word
// wider than a line gets its own line) and each line into runs at the spans' edges, placed in
// `rect` by the anchor.
std::vector<TextRun> layoutText(std::string_view text, const std::vector<TextSpan>& spans, int pixelSize,
                                bool bold, const UiRect& rect, TextAnchor anchor);

// The largest pixel size from `minPixelSize` up to `pixelSize` at which `text`, broken into lines
// as layoutText breaks it at the box's width, fits the box: no line wider, the lines together no
// higher. `minPixelSize` when even that does not fit.
int fitPixelSize(std::string_view text, int pixelSize, int minPixelSize, bool bold, float boxWidth,
                 float boxHeight);

// 0 left, 1 centre, 2 right; 0 upper, 1 middle, 2 lower.
int horizontalOf(TextAnchor anchor);
int verticalOf(TextAnchor anchor);

} // namespace engine
