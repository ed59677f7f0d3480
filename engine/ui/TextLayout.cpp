#include "engine/ui/TextLayout.h"

#include <SDL2/SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <list>
#include <string_view>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/platform/Resources.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace fonts {
namespace {

#ifndef __EMSCRIPTEN__
// The system's own copy of a face, as fontconfig knows it wherever the system keeps its fonts
// (Debian, Fedora, Arch and Flatpak runtimes all put DejaVu elsewhere). Only the face asked for:
// fontconfig answers any font when it has not that one, and the layout is measured with DejaVu.
std::string systemFont(const char* family, bool bold) {
    if (!FcInit()) {
        return {};
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string path;
    FcChar8* foundFamily = nullptr;
    FcChar8* file = nullptr;
    int weight = 0;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &foundFamily) == FcResultMatch &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
        std::string_view(reinterpret_cast<const char*>(foundFamily)) == family &&
        (weight >= FC_WEIGHT_BOLD) == bold) {
        path = reinterpret_cast<const char*>(file);
    }
    if (match) {
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return path;
}
#endif

// Through fontconfig, then the copy in the game's own resources.
std::string findFont(const char* file, [[maybe_unused]] bool bold) {
#ifndef __EMSCRIPTEN__
    if (std::string path = systemFont("DejaVu Sans", bold); !path.empty()) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) {
            return path;
        }
    }
#endif
    const std::string path = Resources::assetsDir() + "/fonts/" + file;
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) ? path : std::string();
}

// Opened once for the process: fonts are small and every window and test uses the same ones.
struct Library {
    std::string regular;
    std::string bold;
    bool started = false;
    // Set only when TTF_Init was called here, so that the destructor does not shut down a library
    // that somebody else started.
    bool ownsInit = false;
    // The fonts opened, most recently used first, and where each is in that list. Each holds its
    // file open and its glyph caches, and a window that is resized through many sizes asks for
    // new pixel sizes all the time: only the MAX_OPEN_FONTS last used stay open.
    struct OpenFont {
        int key;
        TTF_Font* font;
    };
    std::list<OpenFont> open;
    // List iterators stay valid when nodes are moved or others are removed, so reordering the list
    // needs no change here.
    std::unordered_map<int, std::list<OpenFont>::iterator> byKey;

    Library() {
        regular = findFont("DejaVuSans.ttf", false);
        bold = findFont("DejaVuSans-Bold.ttf", true);
#ifndef __EMSCRIPTEN__
        // Nothing else in the game asks fontconfig anything: its configuration, which it keeps
        // until it is told otherwise, goes now, so that a leak checker sees only real leaks.
        FcFini();
#endif
        if (bold.empty()) {
            bold = regular;
        }
        if (!regular.empty()) {
            ownsInit = TTF_WasInit() == 0;
            if (ownsInit && TTF_Init() != 0) {
                log::error(std::string("cannot start the font renderer: ") + TTF_GetError());
                regular.clear();
                bold.clear();
                ownsInit = false;
            } else {
                started = true;
            }
        }
    }
    // Closed at exit, so that a leak checker sees only real leaks.
    ~Library() {
        if (!started || TTF_WasInit() == 0) {
            return;
        }
        for (const OpenFont& entry : open) {
            if (entry.font) {
                TTF_CloseFont(entry.font);
            }
        }
        open.clear();
        byKey.clear();
        if (ownsInit) {
            TTF_Quit();
        }
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

Library& library() {
    static Library lib;
    return lib;
}

} // namespace

bool available() {
    return !library().regular.empty();
}

const std::string& path(bool bold) {
    return bold ? library().bold : library().regular;
}

TTF_Font* get(int pixelSize, bool bold) {
    Library& lib = library();
    if (!lib.started) {
        return nullptr;
    }
    // Gives each size and weight its own key: size 16 is 32 in regular and 33 in bold.
    const int key = pixelSize * 2 + (bold ? 1 : 0);
    if (auto it = lib.byKey.find(key); it != lib.byKey.end()) {
        // Moves the node to the front without copying it, so it->second can still be read on the
        // next line.
        lib.open.splice(lib.open.begin(), lib.open, it->second);
        return it->second->font;
    }
    TTF_Font* f = TTF_OpenFont((bold ? lib.bold : lib.regular).c_str(), pixelSize);
    if (!f) {
        log::error(std::string("cannot open the font: ") + TTF_GetError());
    }
    // A size that failed is remembered too, so that the error is logged once, not every frame.
    lib.open.push_front({key, f});
    lib.byKey[key] = lib.open.begin();
    // The new entry is at the front and closing starts at the back, so the font about to be
    // returned stays open. Sizes that failed count towards the limit too, with a null font.
    while (lib.open.size() > MAX_OPEN_FONTS) {
        const Library::OpenFont& last = lib.open.back();
        if (last.font) {
            TTF_CloseFont(last.font);
        }
        // The key is read from the list node, so the map entry has to go before pop_back destroys
        // it.
        lib.byKey.erase(last.key);
        lib.open.pop_back();
    }
    return f;
}

std::size_t openCount() {
    return library().open.size();
}

int pixelSize(int fontSize, float scale) {
    // Rounds to the nearest pixel and keeps the result between 4 and 512: font size 18 gives 27 at
    // scale 1.5, and 4 at scale 0.1.
    return std::clamp(static_cast<int>(std::lround(static_cast<float>(fontSize) * scale)), 4, 512);
}

float width(std::string_view utf8, int pixelSize, bool bold) {
    if (utf8.empty()) {
        return 0.f;
    }
    if (TTF_Font* f = get(pixelSize, bold)) {
        int w = 0, h = 0;
        // SDL_ttf needs a terminated string, which a string_view does not promise, hence the copy.
        if (TTF_SizeUTF8(f, std::string(utf8).c_str(), &w, &h) == 0) {
            return static_cast<float>(w);
        }
    }
    // Without a font, or when measuring fails, each code point counts as 0.55 of the pixel size:
    // ten characters at 20 px are 110 wide.
    std::size_t codePoints = 0;
    for (unsigned char c : utf8) {
        codePoints += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return static_cast<float>(codePoints) * static_cast<float>(pixelSize) * 0.55f;
}

float lineHeight(int pixelSize, bool bold) {
    if (TTF_Font* f = get(pixelSize, bold)) {
        return static_cast<float>(TTF_FontLineSkip(f));
    }
    return std::round(static_cast<float>(pixelSize) * 1.17f);
}

} // namespace fonts

int horizontalOf(TextAnchor a) {
    switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::MiddleLeft:
    case TextAnchor::LowerLeft:
        return 0;
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
        return 1;
    default:
        return 2;
    }
}

int verticalOf(TextAnchor a) {
    switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::UpperCenter:
    case TextAnchor::UpperRight:
        return 0;
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight:
        return 1;
    default:
        return 2;
    }
}

std::vector<TextRun> layoutText(std::string_view text, const std::vector<TextSpan>& spans, int pixelSize,
                                bool bold, const UiRect& rect, TextAnchor anchor) {
    // Lines as byte ranges of the text.
    struct Line {
        std::size_t begin, end;
    };
    std::vector<Line> lines;
    const float wrap = std::max(rect.width, 1.f);
    std::size_t lineStart = 0;
    // The comparison includes the end, so an empty text still has one line and "a\n" has two, the
    // second empty.
    while (lineStart <= text.size()) {
        const std::size_t hardEnd = std::min(text.find('\n', lineStart), text.size());
        std::size_t start = lineStart;
        // Greedy: add words while the line fits.
        while (true) {
            std::size_t end = start;
            // The end of the last word taken into this line; npos means none yet. The first word
            // is taken however wide it is, which also makes sure that each pass moves forward.
            std::size_t fit = std::string_view::npos;
            while (end < hardEnd) {
                // Searching from end + 1 steps over the space that ended the previous word. With 8
                // px letters and a width of 60, "aaa bbb ccc" takes "aaa bbb" (56), finds the
                // whole text too wide (88) and leaves "ccc" for the next line.
                std::size_t next = text.find(' ', end + 1);
                next = std::min(next == std::string_view::npos ? hardEnd : next, hardEnd);
                if (fonts::width(text.substr(start, next - start), pixelSize, bold) > wrap &&
                    fit != std::string_view::npos) {
                    break;
                }
                fit = next;
                end = next;
            }
            // Happens only when there was nothing to scan, and so records an empty line.
            if (fit == std::string_view::npos) {
                fit = hardEnd;
            }
            lines.push_back({start, fit});
            start = fit;
            // Spaces standing at the break are skipped, so a continued line does not start with
            // one.
            while (start < hardEnd && text[start] == ' ') {
                ++start;
            }
            if (start >= hardEnd) {
                break;
            }
        }
        lineStart = hardEnd + 1;
    }

    const float lineH = fonts::lineHeight(pixelSize, bold);
    const float blockH = lineH * static_cast<float>(lines.size());
    const int ha = horizontalOf(anchor), va = verticalOf(anchor);
    // The top edge of the block of lines. For the middle, a block 40 high in a box from 0 to 100
    // has its top at 70 and its bottom at 30. A block taller than the box sticks out of it.
    const float top =
        va == 0 ? rect.yMax() : (va == 1 ? rect.y + (rect.height + blockH) * 0.5f : rect.y + blockH);
    std::vector<TextRun> runs;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        const std::string_view lineText = text.substr(line.begin, line.end - line.begin);
        const float lineW = fonts::width(lineText, pixelSize, bold);
        const float x0 = std::round(
            ha == 0 ? rect.x : (ha == 1 ? rect.x + (rect.width - lineW) * 0.5f : rect.xMax() - lineW));
        // A run's rectangle is placed by its lower edge, so the first line already lies one line
        // height below the top.
        const float y = std::round(top - lineH * static_cast<float>(li + 1));
        // Cut points: the line's ends and every span edge inside it.
        std::vector<std::size_t> cuts{line.begin, line.end};
        for (const TextSpan& s : spans) {
            for (std::size_t edge : {s.begin, s.end}) {
                if (edge > line.begin && edge < line.end) {
                    cuts.push_back(edge);
                }
            }
        }
        std::sort(cuts.begin(), cuts.end());
        // Spans that touch share an edge, which would give an empty run. On an empty line both
        // ends merge into one cut, so it takes up height but yields no run.
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
            const std::size_t b = cuts[c], e = cuts[c + 1];
            TextRun run;
            run.text = std::string(text.substr(b, e - b));
            // Measured from the start of the line and not summed from the runs before it, so
            // rounding does not add up.
            const float x = x0 + fonts::width(text.substr(line.begin, b - line.begin), pixelSize, bold);
            run.rect = {x, y, fonts::width(run.text, pixelSize, bold), lineH};
            for (std::size_t s = 0; s < spans.size(); ++s) {
                // The cuts leave no run half inside a span, so this test is exact. Where spans
                // overlap, the last one in the list wins.
                if (b >= spans[s].begin && e <= spans[s].end) {
                    run.link = static_cast<int>(s);
                }
            }
            runs.push_back(std::move(run));
        }
    }
    return runs;
}

int fitPixelSize(std::string_view text, int pixelSize, int minPixelSize, bool bold, float boxWidth,
                 float boxHeight) {
    minPixelSize = std::min(minPixelSize, pixelSize);
    const auto fits = [&](int px) {
        const UiRect box{0.f, 0.f, boxWidth, boxHeight};
        const std::vector<TextRun> runs = layoutText(text, {}, px, bold, box, TextAnchor::UpperLeft);
        // The box's bottom is at 0 and the text hangs from its top, so text that is too tall shows
        // up as a negative y. Half a pixel is tolerated on both axes.
        float lowest = boxHeight;
        for (const TextRun& run : runs) {
            if (run.rect.xMax() > boxWidth + 0.5f) {
                return false;
            }
            lowest = std::min(lowest, run.rect.y);
        }
        return lowest >= -0.5f;
    };
    // The wanted size is tried first, and an empty text or a box without area keeps it without a
    // search.
    if (text.empty() || boxWidth <= 0.f || boxHeight <= 0.f || fits(pixelSize)) {
        return pixelSize;
    }
    // The text only gets smaller with the font, so the largest size that fits is searched for.
    int lo = minPixelSize, hi = pixelSize - 1;
    int best = minPixelSize;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        if (fits(mid)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

} // namespace engine
