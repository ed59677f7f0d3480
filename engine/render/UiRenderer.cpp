/*
 * Draws the 2D interface over the bound framebuffer: labels placed in the world first, then the
 * commands of a list built anew for the frame, played in order. Shapes, pictures and texts end as
 * a six-vertex quad whose kind number tells the shader what to paint, with rectangles in pixels
 * from the bottom left. Texts, sprites and icons become textures when first needed and are then
 * looked up; texts and previews go again after a spell without use. A preview hands over to the
 * scene renderer, so the shared GL state and the clip are set again after it. Construction,
 * drawing and destruction need the GL context current.
 */
#include "engine/render/UiRenderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Picture.h"
#include "engine/render/WorldText.h"
#include "engine/render/gl/GlFunctions.h"
#include "engine/render/gl/Program.h"
#include "engine/render/gl/UiShaders.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Icons.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLayout.h"

namespace engine {

using namespace gl;

namespace {

// Sent to the shader as uKind, so a number changed here must change there too.
constexpr int KIND_RECT = 0, KIND_ROUNDED = 1, KIND_ELLIPSE = 2, KIND_TEXTURE = 3, KIND_ICON = 4,
              KIND_DOT = 5, KIND_OUTLINED_TEXT = 6;
// Counted in calls of draw(), with a sweep at each 60th, so an idle entry lives 181 to 240 frames:
// last used in frame 60, it is kept at 240 (180 is not more than 180) and goes at 300.
constexpr std::uint64_t FORGET_AFTER_FRAMES = 180;
// Samples per side of an icon's distance field: finer than the screen's pixels for icons up to
// a few hundred pixels, and the field interpolates well between samples.
constexpr int ICON_FIELD_SIZE = 128;

// An FNV-1a step that takes the running hash, so several calls chain into one key. With n = 0 the
// hash comes back unchanged, and the multiplication wraps at 64 bits, as unsigned arithmetic may.
std::uint64_t fnv(std::uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        h = (h ^ p[i]) * 1099511628211ull;
    }
    return h;
}

// Expects tight rows of 4 bytes a pixel. The first row lands at v = 0, so pictures stored top row
// first are drawn with v reversed. The caller owns the texture, which stays bound to the active
// unit.
unsigned uploadRgba(int w, int h, const void* pixels) {
    GLuint tex = 0;
    GenTextures(1, &tex);
    BindTexture(GL_TEXTURE_2D, tex);
    PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps the linear filter from mixing in the opposite edge at the border.
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return tex;
}

// Outline widths go by quarter pixels: fine enough that a scaled width (1.5 pixels, say) keeps
// its look, coarse enough that a label keeps its texture while its size stays.
constexpr int OUTLINE_STEPS = 4;

// An outline's width in quarter pixels: at least one pixel, so a thin one still shows.
int outlineSteps(float width) {
    // A width of 1.5 gives 6 steps; 0.3 rounds to 1 step and is raised to 4.
    return std::max(OUTLINE_STEPS, static_cast<int>(std::lround(width * OUTLINE_STEPS)));
}

// The padding an outline needs on every side, in whole pixels.
int outlinePad(int steps) {
    // Rounds up, so the padding is at least the width: 6 steps give (6 + 3) / 4 = 2 pixels.
    return (steps + OUTLINE_STEPS - 1) / OUTLINE_STEPS;
}

// An outlined text's texture, made once instead of drawing the glyphs nine times a frame: the
// outline is the glyphs' coverage taken at 8 points on a circle of the outline's width, layered
// as 8 blended copies would be (1 - the product of what each lets through) and read between
// texels as the linear filter does; it goes in green, padded by the width on every side, and
// the glyphs' own coverage in red. Both are coverage only, so the fill and the outline keep
// their colours (and fades) per frame. rgba: w x h, tight, the coverage in alpha; d: the
// outline's width in pixels, at most pad.
std::vector<std::uint8_t> bakeOutline(const std::uint8_t* rgba, int w, int h, double d, int pad) {
    // Zeros around the glyphs, wide enough that every tap below stays inside.
    const int b = 2 * pad + 1;
    // The extra column and row serve the interpolation, which also reads the right and lower
    // neighbour. With pad 2, b is 5 and the taps shift by -4 to 0, so reads span columns 1 to w +
    // 9 of w + 11.
    const int gw = w + 2 * b + 1, gh = h + 2 * b + 1;
    std::vector<float> a(static_cast<std::size_t>(gw) * static_cast<std::size_t>(gh), 0.f);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Alpha alone is read: the glyphs are rendered in plain white, so their shape is all
            // in it.
            a[static_cast<std::size_t>(y + b) * gw + static_cast<std::size_t>(x + b)] =
                static_cast<float>(
                    rgba[(static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)) * 4 + 3]) /
                255.f;
        }
    }
    struct Tap {
        int dx, dy;
        float fx, fy;
    };
    Tap taps[8];
    // Eight directions, 45 degrees (pi / 4) apart.
    for (int k = 0; k < 8; ++k) {
        const double angle = static_cast<double>(k) * 0.7853981633974483;
        // Rounded so the straight taps land on whole texels rather than a hair beside them.
        const double ox = std::round(std::cos(angle) * d * 1e6) / 1e6;
        const double oy = std::round(std::sin(angle) * d * 1e6) / 1e6;
        // The tap's offset from an output pixel, split into whole texels and a fraction. floor,
        // not a cast, keeps the fraction in 0 to 1 for negative offsets: with d = 1.5 and pad = 2
        // the first tap has u = -3.5, so dx = -4 and fx = 0.5.
        const double u = -pad - ox, v = -pad - oy;
        const double fu = std::floor(u), fv = std::floor(v);
        taps[k] = {static_cast<int>(fu), static_cast<int>(fv), static_cast<float>(u - fu),
                   static_cast<float>(v - fv)};
    }
    const int ow = w + 2 * pad, oh = h + 2 * pad;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(ow) * static_cast<std::size_t>(oh) * 4);
    auto toByte = [](float c) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.f, 1.f) * 255.f));
    };
    for (int y = 0; y < oh; ++y) {
        for (int x = 0; x < ow; ++x) {
            // The share that no tap has covered yet. Two taps of coverage 0.5 leave 0.25, so the
            // outline gets 0.75, stored as 191.
            float through = 1.f;
            for (const Tap& t : taps) {
                const std::size_t i =
                    static_cast<std::size_t>(y + t.dy + b) * gw + static_cast<std::size_t>(x + t.dx + b);
                const float top = a[i] + (a[i + 1] - a[i]) * t.fx;
                const float bottom = a[i + gw] + (a[i + gw + 1] - a[i + gw]) * t.fx;
                through *= 1.f - (top + (bottom - top) * t.fy);
            }
            // Output pixel (pad, pad) is the glyphs' (0, 0); in the padding around them this reads
            // the zeros.
            const float fill =
                a[static_cast<std::size_t>(y - pad + b) * gw + static_cast<std::size_t>(x - pad + b)];
            std::uint8_t* p = &out[(static_cast<std::size_t>(y) * ow + static_cast<std::size_t>(x)) * 4];
            p[0] = toByte(fill);
            p[1] = toByte(1.f - through);
            p[2] = 0;
            p[3] = 255;
        }
    }
    return out;
}

} // namespace

// Uniform locations, looked up once by the constructor so that drawing needs no search by name.
struct UiRenderer::Uniforms {
    GLint rect, screen, uvRect, kind, color, outlineColor, radius, texture;
};

// Keeps a reference to the scene renderer, which must outlive this object. A missing font is
// logged and not fatal: shapes, sprites and previews are still drawn.
UiRenderer::UiRenderer(SceneRenderer& scene)
    : scene_(scene), u_(std::make_unique<Uniforms>()),
      program_(std::make_unique<Program>("ui", shaders::UI_VS, shaders::UI_FS)) {
    u_->rect = program_->uniform("uRect");
    u_->screen = program_->uniform("uScreen");
    u_->uvRect = program_->uniform("uUvRect");
    u_->kind = program_->uniform("uKind");
    u_->color = program_->uniform("uColor");
    u_->outlineColor = program_->uniform("uOutlineColor");
    u_->radius = program_->uniform("uRadius");
    u_->texture = program_->uniform("uTexture");
    GenVertexArrays(1, &vao_); // the quad comes from gl_VertexID; core profiles still want a VAO
    if (!fonts::available()) {
        log::error("no DejaVu Sans font found (install fonts-dejavu-core); text labels are not drawn");
    }
    texts_.reserve(256);
}

// The textures are freed by hand, so the context has to be current still. A text that failed to
// render holds texture 0, which glDeleteTextures ignores.
UiRenderer::~UiRenderer() {
    for (auto& [key, entry] : texts_) {
        DeleteTextures(1, &entry.texture);
    }
    for (auto& [name, entry] : sprites_) {
        if (entry.texture) {
            DeleteTextures(1, &entry.texture);
        }
    }
    for (auto& [name, texture] : icons_) {
        DeleteTextures(1, &texture);
    }
    DeleteVertexArrays(1, &vao_);
}

bool UiRenderer::hasFont() const {
    return fonts::available();
}

const std::string& UiRenderer::fontPath() const {
    return fonts::path(false);
}

// Finds the texture of a text in one exact look, or renders it now. align is 0 left, 1 centre,
// otherwise right; outline is in quarter pixels, 0 for none. Returns null without a font or when
// rendering failed. The entry belongs to the cache and may go at the sweep that ends a frame, so
// callers use it at once and do not keep it.
const UiRenderer::TextEntry* UiRenderer::textTexture(const std::string& s, int pixelSize, int wrapWidth,
                                                     int align, bool bold, int outline) {
    std::uint64_t h = 1469598103934665603ull;
    h = fnv(h, s.data(), s.size());
    // An array of ints has no padding bytes, so equal parameters hash alike.
    const int params[5] = {pixelSize, wrapWidth, align, bold ? 1 : 0, outline};
    h = fnv(h, params, sizeof params);
    auto it = texts_.find(h);
    if (it != texts_.end()) {
        TextEntry& e = it->second;
        // The hash alone does not prove a match. Should two texts share one, the fields differ and
        // the newcomer takes the slot, rather than showing the other's words.
        if (e.text == s && e.pixelSize == pixelSize && e.wrapWidth == wrapWidth && e.align == align &&
            e.bold == bold && e.outline == outline) {
            e.lastUsed = frame_;
            return e.texture ? &e : nullptr;
        }
        DeleteTextures(1, &e.texture);
        texts_.erase(it);
    }
    TTF_Font* f = fonts::get(pixelSize, bold);
    if (!f) {
        return nullptr;
    }
    // The alignment is a setting of the font object and not of the render call, so it is set
    // before each render.
    TTF_SetFontWrappedAlign(f, align == 0
                                   ? TTF_WRAPPED_ALIGN_LEFT
                                   : (align == 1 ? TTF_WRAPPED_ALIGN_CENTER : TTF_WRAPPED_ALIGN_RIGHT));
    // A wrap width below 0 renders one line as it is (the runs of a text with links).
    SDL_Surface* rendered = wrapWidth < 0
                                ? TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{255, 255, 255, 255})
                                : TTF_RenderUTF8_Blended_Wrapped(f, s.c_str(), SDL_Color{255, 255, 255, 255},
                                                                 static_cast<Uint32>(wrapWidth));
    TextEntry e;
    e.text = s;
    e.pixelSize = pixelSize;
    e.wrapWidth = wrapWidth;
    e.align = align;
    e.bold = bold;
    e.outline = outline;
    e.lastUsed = frame_;
    // If rendering or conversion fails, texture stays 0 and the entry is stored all the same, so
    // the failure is remembered and not repeated each frame.
    if (rendered) {
        // On a little-endian machine this packed format lies in memory as R, G, B, A, the byte
        // order uploadRgba hands to GL.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(rendered);
        if (rgba) {
            SDL_LockSurface(rgba);
            // Rows may be padded; copy them tight for the upload.
            std::vector<std::uint8_t> tight(static_cast<std::size_t>(rgba->w) *
                                            static_cast<std::size_t>(rgba->h) * 4);
            for (int y = 0; y < rgba->h; ++y) {
                std::copy_n(static_cast<const std::uint8_t*>(rgba->pixels) +
                                static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                            static_cast<std::size_t>(rgba->w) * 4,
                            tight.begin() + static_cast<std::ptrdiff_t>(y) * rgba->w * 4);
            }
            SDL_UnlockSurface(rgba);
            // The size of the glyphs without the outline's padding, so layout is the same with or
            // without an outline; textQuad adds the padding back.
            e.width = rgba->w;
            e.height = rgba->h;
            if (outline > 0) {
                const int pad = outlinePad(outline);
                const std::vector<std::uint8_t> baked = bakeOutline(
                    tight.data(), e.width, e.height, static_cast<double>(outline) / OUTLINE_STEPS, pad);
                e.texture = uploadRgba(e.width + 2 * pad, e.height + 2 * pad, baked.data());
            } else {
                e.texture = uploadRgba(e.width, e.height, tight.data());
            }
            SDL_FreeSurface(rgba);
        }
    }
    auto [pos, inserted] = texts_.emplace(h, std::move(e));
    (void)inserted;
    return pos->second.texture ? &pos->second : nullptr;
}

// Looks for a PNG and for an icon of that name, and remembers the result even when both are
// missing. So the disk is searched and an error logged once per name, and a file added later is
// not noticed.
const UiRenderer::SpriteEntry& UiRenderer::sprite(const std::string& name) {
    auto it = sprites_.find(name);
    if (it != sprites_.end()) {
        return it->second;
    }
    SpriteEntry e;
    e.icon = icons::has(name);
    for (const char* dir : {"/Sprites/", "/sprites/"}) {
        const std::string path = Resources::assetsDir() + dir + name + ".png";
        // With an error code the check reports false instead of throwing, so an unreadable path
        // counts as absent.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) {
            continue;
        }
        try {
            const Picture p = Picture::readPng(path);
            e.width = p.width;
            e.height = p.height;
            e.texture = uploadRgba(p.width, p.height, p.rgba.data());
        } catch (const std::exception& ex) {
            log::error(ex.what());
        }
        // The first directory that has the file settles it: if reading fails, the error is logged
        // and the other spelling is not tried.
        break;
    }
    // An empty name is no error: it stands for a shape without a picture.
    if (!e.texture && !e.icon && !name.empty()) {
        log::error("no sprite \"" + name + "\" (looked for Sprites/" + name +
                   ".png); drawn as a plain shape");
    }
    return sprites_.emplace(name, e).first->second;
}

// Calls the icon's shape function over a square grid once and keeps the distance in red and the
// shade in green. Half-float texels hold values outside 0 to 1, which 8-bit ones would clamp.
unsigned UiRenderer::iconTexture(const std::string& name) {
    // One version number covers all icons, so a single new definition empties the whole map.
    if (iconsVersion_ != icons::version()) {
        // An icon was defined again: sample them anew.
        for (auto& [n, texture] : icons_) {
            DeleteTextures(1, &texture);
        }
        icons_.clear();
        iconsVersion_ = icons::version();
    }
    auto it = icons_.find(name);
    if (it != icons_.end()) {
        return it->second;
    }
    const IconShape& shape = icons::shape(name);
    std::vector<float> field(static_cast<std::size_t>(ICON_FIELD_SIZE * ICON_FIELD_SIZE) * 2);
    for (int y = 0; y < ICON_FIELD_SIZE; ++y) {
        for (int x = 0; x < ICON_FIELD_SIZE; ++x) {
            // Samples sit at texel centres in a square from -1 to 1: x = 0 gives 0.5 / 128 * 2 - 1
            // = -0.992, and x = 127 gives 0.992.
            const glm::vec2 p = (glm::vec2(static_cast<float>(x), static_cast<float>(y)) + 0.5f) /
                                    static_cast<float>(ICON_FIELD_SIZE) * 2.f -
                                1.f;
            const IconSample sample = shape(p);
            const std::size_t i =
                (static_cast<std::size_t>(y) * ICON_FIELD_SIZE + static_cast<std::size_t>(x)) * 2;
            field[i] = sample.distance;
            field[i + 1] = sample.shade;
        }
    }
    GLuint tex = 0;
    GenTextures(1, &tex);
    BindTexture(GL_TEXTURE_2D, tex);
    PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    TexImage2D(GL_TEXTURE_2D, 0, GL_RG16F, ICON_FIELD_SIZE, ICON_FIELD_SIZE, 0, GL_RG, GL_FLOAT,
               field.data());
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    icons_.emplace(name, tex);
    return tex;
}

// The shapes, pictures and texts all come through here. The program must be in use, and a caller
// with a texture has bound it and set its own uniforms before. An empty rectangle or a fill of
// alpha 0 draws nothing and is not counted, even if an outline colour is set.
void UiRenderer::quad(const UiRect& r, int kind, glm::vec4 color, float radius) {
    if (r.width <= 0.f || r.height <= 0.f || color.a <= 0.f) {
        return;
    }
    Program::set(u_->rect, glm::vec4(r.x, r.y, r.width, r.height));
    Program::set(u_->kind, kind);
    Program::set(u_->color, color);
    Program::set(u_->radius, radius);
    DrawArrays(GL_TRIANGLES, 0, 6);
    ++stats_.quads;
}

void UiRenderer::texturedQuad(const UiRect& r, unsigned texture, glm::vec4 color, glm::vec4 uv) {
    ActiveTexture(GL_TEXTURE0);
    BindTexture(GL_TEXTURE_2D, texture);
    Program::set(u_->uvRect, uv);
    quad(r, KIND_TEXTURE, color);
}

// x and y are the lower left corner of the glyphs, not of the padded texture, so an outline grows
// outwards and the letters stay where they were.
void UiRenderer::textQuad(const TextEntry& e, float x, float y, glm::vec4 fill, glm::vec4 outline) {
    const float w = static_cast<float>(e.width), h = static_cast<float>(e.height);
    if (e.outline == 0) {
        texturedQuad({x, y, w, h}, e.texture, fill);
        return;
    }
    const float pad = static_cast<float>(outlinePad(e.outline));
    ActiveTexture(GL_TEXTURE0);
    BindTexture(GL_TEXTURE_2D, e.texture);
    // Text rows are stored top first, so v runs from 1 at the bottom of the quad to 0 at its top.
    Program::set(u_->uvRect, glm::vec4(0.f, 1.f, 1.f, 0.f));
    Program::set(u_->outlineColor, outline);
    // One texel per pixel: glyphs of 40 x 12 with 6 outline steps have pad 2 and give a 44 x 16
    // quad that starts 2 pixels further left and down.
    quad({x - pad, y - pad, w + 2.f * pad, h + 2.f * pad}, KIND_OUTLINED_TEXT, fill);
}

void UiRenderer::iconQuad(const UiRect& r, const std::string& name, glm::vec4 color) {
    // Unit 0 is made active first, since iconTexture may bind a new texture to the active unit
    // itself.
    ActiveTexture(GL_TEXTURE0);
    BindTexture(GL_TEXTURE_2D, iconTexture(name));
    quad(r, KIND_ICON, color);
}

// Sets the GL state that the quads rely on, at the start of a frame and after a preview. It turns
// the scissor off, so with clips open applyClip must follow.
void UiRenderer::restoreState() {
    Viewport(0, 0, screen_.x, screen_.y);
    Disable(GL_DEPTH_TEST);
    Disable(GL_CULL_FACE);
    Disable(GL_SCISSOR_TEST);
    DepthMask(GL_FALSE);
    Enable(GL_BLEND);
    // Alpha has its own factors so that the target's alpha adds up as coverage: 0.5 over an opaque
    // pixel gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
    BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Uniforms go to the program in use, so this comes before the sets below.
    program_->use();
    BindVertexArray(vao_);
    Program::set(u_->screen, glm::vec2(screen_));
    Program::set(u_->texture, 0);
    Program::set(u_->uvRect, glm::vec4(0.f, 1.f, 1.f, 0.f));
}

// GL has a single scissor box, so the top of the stack is what counts; a nested rectangle is taken
// as pushed, without being cut by those under it.
void UiRenderer::applyClip() {
    if (clips_.empty()) {
        Disable(GL_SCISSOR_TEST);
        return;
    }
    const UiRect& c = clips_.back();
    const int x0 = static_cast<int>(std::floor(c.x)), y0 = static_cast<int>(std::floor(c.y));
    // Rounded outwards, so a partly covered pixel still shows: 10.4 to 20.2 becomes 10 to 21, a
    // width of 11.
    const int x1 = static_cast<int>(std::ceil(c.xMax())), y1 = static_cast<int>(std::ceil(c.yMax()));
    Enable(GL_SCISSOR_TEST);
    // A negative size would be a GL error and leave the previous box in force, hence the floor at
    // 0.
    Scissor(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
}

void UiRenderer::draw(glm::ivec2 screen) {
    ++frame_;
    stats_ = {};
    // A window of no size counts as 1 x 1, so uScreen holds no zero.
    screen_ = glm::max(screen, glm::ivec2(1));
    restoreState();
    // Drawn before the list, so the interface covers the labels.
    drawWorldTexts();
    list_.build();
    // A clip that was pushed and not popped in the last frame must not carry over.
    clips_.clear();
    const Text* lastText = nullptr;
    for (const UiDrawCommand& c : list_.commands()) {
        if (c.type == UiDrawCommand::Type::Text || c.type == UiDrawCommand::Type::TextRun) {
            // A text with links arrives as several runs in a row and counts once. Any other
            // command in between starts the count anew.
            stats_.texts += c.text != lastText ? 1 : 0;
            lastText = c.text;
        } else {
            lastText = nullptr;
        }
        play(c);
    }
    // Clears obey the scissor too, so one left on would limit whoever draws next.
    Disable(GL_SCISSOR_TEST);
    if (frame_ % 60 == 0) {
        // Labels and previews that were not drawn for a while give their textures back.
        for (auto it = texts_.begin(); it != texts_.end();) {
            if (frame_ - it->second.lastUsed > FORGET_AFTER_FRAMES) {
                DeleteTextures(1, &it->second.texture);
                it = texts_.erase(it);
            } else {
                ++it;
            }
        }
        // Besides idle entries, this drops those whose widget is gone.
        std::erase_if(previews_, [&](const auto& kv) {
            return !kv.second.widget || frame_ - kv.second.lastUsed > FORGET_AFTER_FRAMES;
        });
    }
    // Clearing depth obeys the mask as well: left off, the next depth clear would do nothing.
    DepthMask(GL_TRUE);
    BindVertexArray(0);
}

// Images and particles are counted per command, even when quad() then finds nothing to paint;
// stats_.quads counts real draws.
void UiRenderer::play(const UiDrawCommand& c) {
    using T = UiDrawCommand::Type;
    switch (c.type) {
    case T::Rect:
        ++stats_.images;
        quad(c.rect, KIND_RECT, c.color);
        return;
    case T::RoundedRect:
        ++stats_.images;
        quad(c.rect, KIND_ROUNDED, c.color, c.radius);
        return;
    case T::Ellipse:
        ++stats_.images;
        quad(c.rect, KIND_ELLIPSE, c.color);
        return;
    case T::Dot:
        ++stats_.particles;
        quad(c.rect, KIND_DOT, c.color);
        return;
    case T::Icon:
        ++stats_.images;
        if (c.name) {
            iconQuad(c.rect, *c.name, c.color);
        }
        return;
    case T::Sprite:
        drawSprite(c);
        return;
    case T::Text:
    case T::TextRun:
        drawText(c);
        return;
    case T::Preview:
        if (c.preview) {
            drawPreview(*c.preview);
        }
        return;
    case T::PushClip:
        clips_.push_back(c.rect);
        applyClip();
        return;
    case T::PopClip:
        // A pop without a push is ignored.
        if (!clips_.empty()) {
            clips_.pop_back();
        }
        applyClip();
        return;
    }
}

// Takes the first that exists: the PNG, the icon, a dot if the command asks for one, and last a
// rounded rectangle.
void UiRenderer::drawSprite(const UiDrawCommand& c) {
    ++(c.dotFallback ? stats_.particles : stats_.images);
    const SpriteEntry& s = sprite(c.name ? *c.name : std::string());
    UiRect r = c.rect;
    if (s.texture) {
        if (c.preserveAspect && s.width > 0 && s.height > 0) {
            // The largest rectangle of the picture's shape, centred: 200 x 100 pixels in a 100 x
            // 100 rectangle give w = 100, h = 50 and a shift of 25 upwards.
            const float aspect = static_cast<float>(s.width) / static_cast<float>(s.height);
            const float w = std::min(r.width, r.height * aspect), h = w / aspect;
            r = {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
        }
        texturedQuad(r, s.texture, c.color);
    } else if (s.icon) {
        iconQuad(r, *c.name, c.color);
    } else if (c.dotFallback) {
        quad(r, KIND_DOT, c.color);
    } else {
        quad(r, KIND_ROUNDED, c.color, c.radius);
    }
}

// Draws the shadow, then the text over it from the same texture. The text's alpha also scales the
// shadow's and the outline's, so all three fade together.
void UiRenderer::drawTextTexture(const Text& text, const TextEntry& e, float x, float y, glm::vec4 color,
                                 float scale) {
    const float alpha = color.a;
    if (text.shadow) {
        // The glyphs' shape only, under the outline.
        glm::vec4 c = text.shadowColor;
        c.a *= alpha;
        const glm::vec2 o = text.shadowOffset * scale;
        // The outline is passed as transparent, which leaves the glyphs alone. Whole-pixel offsets
        // keep the shadow as sharp as the text.
        textQuad(e, x + std::round(o.x), y + std::round(o.y), c, glm::vec4(0.f));
    }
    glm::vec4 outline = text.outlineColor;
    outline.a *= alpha;
    textQuad(e, x, y, color, outline);
}

void UiRenderer::drawText(const UiDrawCommand& c) {
    if (!hasFont() || !c.text) {
        return;
    }
    const Text& text = *c.text;
    const float scale = c.scale;
    // The font size is used as pixels as it comes, while the outline's width and the shadow's
    // offset still have to be scaled.
    const int outline = text.outline ? outlineSteps(text.outlineWidth * scale) : 0;
    if (c.type == UiDrawCommand::Type::TextRun) {
        if (!c.string || c.string->empty()) {
            return;
        }
        const TextEntry* e = textTexture(*c.string, c.fontSize, -1, 0, c.bold, outline);
        if (e) {
            // The run's glyphs hang from the top of its line.
            drawTextTexture(text, *e, c.rect.x, std::round(c.rect.yMax() - static_cast<float>(e->height)),
                            c.color, scale);
        }
        return;
    }
    const UiRect& r = c.rect;
    const int ha = horizontalOf(text.alignment), va = verticalOf(text.alignment);
    // Floored at 0 because a negative width would mean one unwrapped line to textTexture.
    const int wrap = std::max(0, static_cast<int>(std::floor(r.width)));
    const TextEntry* e = textTexture(text.displayText(), c.fontSize, wrap, ha, c.bold, outline);
    if (!e) {
        return;
    }
    const float w = static_cast<float>(e->width), h = static_cast<float>(e->height);
    // The lines were aligned with each other inside the texture; this places the whole block.
    // Nothing is shrunk to fit: a block 30 high centred in a rectangle 20 high at y = 100 starts
    // at 95 and sticks out on both sides.
    float x = ha == 0 ? r.x : (ha == 1 ? r.x + (r.width - w) * 0.5f : r.xMax() - w);
    float y = va == 0 ? r.yMax() - h : (va == 1 ? r.y + (r.height - h) * 0.5f : r.y);
    // Whole pixels keep the glyphs sharp.
    drawTextTexture(text, *e, std::round(x), std::round(y), c.color, scale);
}

// Labels are drawn without a depth test, so geometry in front does not hide them, and in the order
// of the list, not by distance. Without a main camera there are none.
void UiRenderer::drawWorldTexts() {
    const Camera* camera = Camera::main();
    if (!camera || !hasFont()) {
        return;
    }
    for (const WorldText* label : WorldText::all()) {
        if (label->text().empty() || label->color.a <= 0.f) {
            continue;
        }
        const glm::vec3 at = label->transform().position();
        const glm::vec3 centre = camera->worldToScreenPoint(at);
        // A point behind the camera would project to a false place on the screen.
        if (centre.z <= camera->nearClipPlane) {
            continue;
        }
        // The line's height on screen: the label's height taken upright in front of the camera.
        const glm::vec3 top = camera->worldToScreenPoint(at + camera->transform().up() * label->worldHeight);
        const float linePixels = glm::length(glm::vec2(top) - glm::vec2(centre));
        // Too small to read. A label with a worldHeight of 0 also ends here, before the division
        // by it below.
        if (linePixels < 2.f) {
            continue;
        }
        // Whole sizes let a label reuse its texture while its distance barely changes. The upper
        // bound limits the texture, so a label very close to the camera stops growing.
        const int pixelSize = std::clamp(static_cast<int>(std::lround(linePixels)), 4, 512);
        // Here the outline's width is a fraction of the line height: 0.05 at 40 pixels is 2
        // pixels, or 8 steps.
        const int outline = label->outline ? outlineSteps(label->outlineWidth * linePixels) : 0;
        const TextEntry* e = textTexture(label->text(), pixelSize, -1, 1, label->bold, outline);
        if (e && label->maxWorldWidth > 0.f) {
            // World width turned into pixels. With worldHeight 0.5 at 40 pixels and maxWorldWidth
            // 2, widest is 160; a texture 200 wide is then made again at 40 * 160 / 200 = 32. The
            // first one is looked up each frame for its width, so both stay cached.
            const float widest = label->maxWorldWidth * linePixels / label->worldHeight;
            if (static_cast<float>(e->width) > widest) {
                const int fitted = std::max(4, static_cast<int>(static_cast<float>(pixelSize) * widest /
                                                                static_cast<float>(e->width)));
                e = textTexture(label->text(), fitted, -1, 1, label->bold, outline);
            }
        }
        if (!e) {
            continue;
        }
        const float w = static_cast<float>(e->width), h = static_cast<float>(e->height);
        const float x = std::round(centre.x - w * 0.5f), y = std::round(centre.y - h * 0.5f);
        ++stats_.texts;
        textQuad(*e, x, y, label->color, label->outlineColor);
    }
}

// Shows a template as a small 3D picture inside its widget. The template's meshes are gathered
// once and kept per widget; the later frames just place the camera and draw them.
void UiRenderer::drawPreview(const PreviewWidget& widget) {
    const RectTransform* rt = widget.getComponent<RectTransform>();
    const std::shared_ptr<ObjectTemplate>& tmpl = widget.objectTemplate();
    if (!rt || !tmpl) {
        return;
    }
    PreviewEntry& entry = previews_[&widget];
    // Entries are found by the widget's address, which a new widget may inherit from a destroyed
    // one; the emptied reference then forces a rebuild. A new entry starts empty and is built the
    // same way.
    if (!entry.widget || entry.version != widget.version() || entry.objectTemplate != tmpl.get()) {
        // The template is built once, inactive, so none of its components wake: only its looks
        // are read, and the copy is destroyed again at the end of this frame.
        entry.widget = Ref<PreviewWidget>(const_cast<PreviewWidget*>(&widget));
        entry.version = widget.version();
        entry.objectTemplate = tmpl.get();
        entry.meshes.clear();
        // The flag is changed on a copy, since the template is shared.
        ObjectTemplate inactive = *tmpl;
        inactive.active = false;
        SceneObject& root = world().instantiate(inactive);
        // Poses are taken relative to the root, so where the template itself stands has no effect.
        const glm::mat4 toRoot = root.transform().worldToLocal();
        for (MeshRenderer* r : root.getComponentsInChildren<MeshRenderer>(true)) {
            bool shown = r->enabled();
            // The walk stops short of the root, which was made inactive above: counting it would
            // hide every mesh.
            for (const SceneObject* o = &r->sceneObject(); shown && o != &root; o = o->parent()) {
                shown = o->activeSelf();
            }
            const std::shared_ptr<const Mesh>& mesh =
                r->mesh == MeshKind::Custom ? r->customMesh : Mesh::primitive(r->mesh);
            if (shown && mesh) {
                // The shared pointer keeps the mesh alive after the copy is destroyed.
                entry.meshes.push_back({mesh, r->mesh, toRoot * r->meshToWorld(), r->color, r->shininess});
            }
        }
        world().destroy(root);
        const_cast<PreviewWidget&>(widget).clearRenderRequest();
    }
    // Set before the early returns, so a preview that is empty or too small keeps its entry and is
    // not built again.
    entry.lastUsed = frame_;
    if (entry.meshes.empty()) {
        return;
    }
    const UiRect r = rt->screenRect();
    // This also keeps the aspect ratio below from dividing by zero.
    if (r.width < 1.f || r.height < 1.f) {
        return;
    }
    // Turn the object as asked about its own origin, then frame its bounds.
    const glm::mat4 turn = glm::mat4_cast(quatFromEuler(widget.objectRotation));
    bool any = false;
    glm::vec3 lo(0.f), hi(0.f);
    for (const MeshDraw& d : entry.meshes) {
        const Bounds b = transformBounds(d.mesh->bounds(), turn * d.model);
        // The first box replaces the zeros; otherwise the origin would count as part of the
        // object.
        lo = any ? glm::min(lo, b.min()) : b.min();
        hi = any ? glm::max(hi, b.max()) : b.max();
        any = true;
    }
    const glm::vec3 centre = (lo + hi) * 0.5f;
    // Half the box's diagonal, so the sphere holds the object however it is turned: a 1 x 1 x 1
    // cube has 0.866. The minimum keeps a single point from giving a zero angle.
    const float radius = std::max(glm::length(hi - lo) * 0.5f, 0.01f);
    // The eye stays outside that sphere even if the widget asks for less: at least 1.299 from the
    // cube's centre.
    const float distance = std::max(widget.cameraDistance, radius * 1.5f);
    const glm::quat look = quatFromEuler({12.f, 0.f, 0.f}); // a little from above
    const glm::vec3 forward = look * glm::vec3(0.f, 0.f, 1.f);
    const glm::vec3 eye = centre - forward * distance;
    const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.f), eye) * glm::mat4_cast(look);

    RenderView view;
    // The camera looks along +Z here, while eye space looks down -Z, so z is mirrored after the
    // inverse.
    view.view = glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f)) * glm::inverse(cameraToWorld);
    const float aspect = r.width / r.height;
    // Whatever the object's size, it fills the widget: the view angle follows its bounds.
    float fov = 2.f * std::atan(radius * 1.08f / distance);
    // perspective() takes the vertical angle, but in a narrow widget the width cuts the object off
    // first. With aspect 0.5 the half angle's tangent doubles, which lets the width show what the
    // height did.
    if (aspect < 1.f) {
        fov = 2.f * std::atan(std::tan(fov * 0.5f) / aspect);
    }
    // The clamp keeps the angle below pi in very narrow widgets. Since the radius is at most 2/3
    // of the distance, the object starts beyond a third of it, well past the near plane at 0.05,
    // and ends before the far one.
    view.projection =
        glm::perspective(std::clamp(fov, 0.05f, 2.6f), aspect, distance * 0.05f, distance + radius * 4.f);
    view.eye = eye;
    view.forward = forward;
    view.viewport = glm::ivec4(static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                               static_cast<int>(std::ceil(r.width)), static_cast<int>(std::ceil(r.height)));
    // The turn goes into the kept matrices, which saves a second list. It is taken out again after
    // the draw, or the next frame would add its turn to this one.
    for (MeshDraw& d : entry.meshes) {
        d.model = turn * d.model;
    }
    scene_.drawMeshes(view, entry.meshes);
    const glm::mat4 back = glm::inverse(turn);
    for (MeshDraw& d : entry.meshes) {
        d.model = back * d.model;
    }
    ++stats_.previews;
    // The scene renderer set its own program, viewport and depth state. The clip comes second
    // because restoreState switches the scissor off.
    restoreState();
    applyClip();
}

} // namespace engine
