#include "engine/render/UiRenderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <array>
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
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiParticleEmitter.h"

namespace engine {

using namespace gl;

namespace {

constexpr int KIND_RECT = 0, KIND_ROUNDED = 1, KIND_ELLIPSE = 2, KIND_TEXTURE = 3, KIND_ICON = 4,
              KIND_DOT = 5;
constexpr std::uint64_t FORGET_AFTER_FRAMES = 180;

const char* const SYSTEM_FONT_DIR = "/usr/share/fonts/truetype/dejavu";

std::string findFont(const char* file) {
    for (const std::string& dir : {std::string(SYSTEM_FONT_DIR), Resources::assetsDir() + "/fonts"}) {
        const std::string path = dir + "/" + file;
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) {
            return path;
        }
    }
    return {};
}

std::uint64_t fnv(std::uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        h = (h ^ p[i]) * 1099511628211ull;
    }
    return h;
}

int horizontal(TextAnchor a) {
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

int vertical(TextAnchor a) { // 0 upper, 1 middle, 2 lower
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

unsigned uploadRgba(int w, int h, const void* pixels) {
    GLuint tex = 0;
    GenTextures(1, &tex);
    BindTexture(GL_TEXTURE_2D, tex);
    PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return tex;
}

} // namespace

struct UiRenderer::Uniforms {
    GLint rect, screen, uvRect, kind, icon, color, radius, texture;
};

int UiRenderer::iconId(std::string_view name) {
    static constexpr std::array<std::string_view, 19> NAMES = {
        "star",   "egg",         "coin",      "heart",    "sound_on", "sound_off",  "play",
        "pause",  "close",       "plus",      "check",    "clock",    "arrow_left", "arrow_right",
        "finger", "two_fingers", "pinch_out", "pinch_in", "lock"};
    for (std::size_t i = 0; i < NAMES.size(); ++i) {
        if (NAMES[i] == name) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

UiRenderer::UiRenderer(SceneRenderer& scene)
    : scene_(scene), u_(std::make_unique<Uniforms>()),
      program_(std::make_unique<Program>("ui", shaders::UI_VS, shaders::UI_FS)) {
    u_->rect = program_->uniform("uRect");
    u_->screen = program_->uniform("uScreen");
    u_->uvRect = program_->uniform("uUvRect");
    u_->kind = program_->uniform("uKind");
    u_->icon = program_->uniform("uIcon");
    u_->color = program_->uniform("uColor");
    u_->radius = program_->uniform("uRadius");
    u_->texture = program_->uniform("uTexture");
    GenVertexArrays(1, &vao_); // the quad comes from gl_VertexID; core profiles still want a VAO

    fontPath_ = findFont("DejaVuSans.ttf");
    boldFontPath_ = findFont("DejaVuSans-Bold.ttf");
    if (boldFontPath_.empty()) {
        boldFontPath_ = fontPath_;
    }
    if (fontPath_.empty()) {
        log::error("no DejaVu Sans font found (install fonts-dejavu-core); text labels are not drawn");
    } else if (TTF_Init() != 0) {
        log::error(std::string("cannot start the font renderer: ") + TTF_GetError());
        fontPath_.clear();
    } else {
        ttfStarted_ = true;
    }
    texts_.reserve(256);
}

UiRenderer::~UiRenderer() {
    for (auto& [key, entry] : texts_) {
        DeleteTextures(1, &entry.texture);
    }
    for (auto& [name, entry] : sprites_) {
        if (entry.texture) {
            DeleteTextures(1, &entry.texture);
        }
    }
    for (auto& [key, f] : fonts_) {
        TTF_CloseFont(f);
    }
    if (ttfStarted_) {
        TTF_Quit();
    }
    DeleteVertexArrays(1, &vao_);
}

TTF_Font* UiRenderer::font(int pixelSize, bool bold) {
    const int key = pixelSize * 2 + (bold ? 1 : 0);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) {
        return it->second;
    }
    TTF_Font* f = TTF_OpenFont((bold ? boldFontPath_ : fontPath_).c_str(), pixelSize);
    if (!f) {
        log::error(std::string("cannot open the font: ") + TTF_GetError());
    }
    fonts_.emplace(key, f);
    return f;
}

const UiRenderer::TextEntry* UiRenderer::textTexture(const Text& text, int pixelSize, int wrapWidth) {
    return textTexture(text.text(), horizontal(text.alignment), text.bold, pixelSize, wrapWidth);
}

const UiRenderer::TextEntry* UiRenderer::textTexture(const std::string& s, int align, bool bold,
                                                     int pixelSize, int wrapWidth) {
    std::uint64_t h = 1469598103934665603ull;
    h = fnv(h, s.data(), s.size());
    const int params[4] = {pixelSize, wrapWidth, align, bold ? 1 : 0};
    h = fnv(h, params, sizeof params);
    auto it = texts_.find(h);
    if (it != texts_.end()) {
        TextEntry& e = it->second;
        if (e.text == s && e.pixelSize == pixelSize && e.wrapWidth == wrapWidth && e.align == align &&
            e.bold == bold) {
            e.lastUsed = frame_;
            return e.texture ? &e : nullptr;
        }
        DeleteTextures(1, &e.texture);
        texts_.erase(it);
    }
    TTF_Font* f = font(pixelSize, bold);
    if (!f) {
        return nullptr;
    }
    TTF_SetFontWrappedAlign(f, align == 0
                                   ? TTF_WRAPPED_ALIGN_LEFT
                                   : (align == 1 ? TTF_WRAPPED_ALIGN_CENTER : TTF_WRAPPED_ALIGN_RIGHT));
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(f, s.c_str(), SDL_Color{255, 255, 255, 255},
                                                           static_cast<Uint32>(wrapWidth));
    TextEntry e;
    e.text = s;
    e.pixelSize = pixelSize;
    e.wrapWidth = wrapWidth;
    e.align = align;
    e.bold = bold;
    e.lastUsed = frame_;
    if (rendered) {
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
            e.width = rgba->w;
            e.height = rgba->h;
            e.texture = uploadRgba(e.width, e.height, tight.data());
            SDL_FreeSurface(rgba);
        }
    }
    auto [pos, inserted] = texts_.emplace(h, std::move(e));
    (void)inserted;
    return pos->second.texture ? &pos->second : nullptr;
}

const UiRenderer::SpriteEntry& UiRenderer::sprite(const std::string& name) {
    auto it = sprites_.find(name);
    if (it != sprites_.end()) {
        return it->second;
    }
    SpriteEntry e;
    e.icon = iconId(name);
    for (const char* dir : {"/Sprites/", "/sprites/"}) {
        const std::string path = Resources::assetsDir() + dir + name + ".png";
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
        break;
    }
    if (!e.texture && !e.icon && !name.empty()) {
        log::error("no sprite \"" + name + "\" (looked for Sprites/" + name +
                   ".png); drawn as a plain shape");
    }
    return sprites_.emplace(name, e).first->second;
}

void UiRenderer::quad(const UiRect& r, int kind, glm::vec4 color, float radius, int icon) {
    if (r.width <= 0.f || r.height <= 0.f || color.a <= 0.f) {
        return;
    }
    Program::set(u_->rect, glm::vec4(r.x, r.y, r.width, r.height));
    Program::set(u_->kind, kind);
    Program::set(u_->icon, icon);
    Program::set(u_->color, color);
    Program::set(u_->radius, radius);
    DrawArrays(GL_TRIANGLES, 0, 6);
}

void UiRenderer::texturedQuad(const UiRect& r, unsigned texture, glm::vec4 color, glm::vec4 uv) {
    ActiveTexture(GL_TEXTURE0);
    BindTexture(GL_TEXTURE_2D, texture);
    Program::set(u_->uvRect, uv);
    quad(r, KIND_TEXTURE, color);
}

void UiRenderer::restoreState() {
    Viewport(0, 0, screen_.x, screen_.y);
    Disable(GL_DEPTH_TEST);
    Disable(GL_CULL_FACE);
    Disable(GL_SCISSOR_TEST);
    DepthMask(GL_FALSE);
    Enable(GL_BLEND);
    BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_->use();
    BindVertexArray(vao_);
    Program::set(u_->screen, glm::vec2(screen_));
    Program::set(u_->texture, 0);
    Program::set(u_->uvRect, glm::vec4(0.f, 1.f, 1.f, 0.f));
}

void UiRenderer::draw(glm::ivec2 screen) {
    ++frame_;
    stats_ = {};
    screen_ = glm::max(screen, glm::ivec2(1));
    restoreState();
    drawWorldTexts();
    for (Canvas* canvas : Canvas::rootCanvases()) {
        if (canvas->isActiveAndEnabled()) {
            visit(canvas->sceneObject(), canvas->scaleFactor());
        }
    }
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
        std::erase_if(previews_, [&](const auto& kv) {
            return !kv.second.widget || frame_ - kv.second.lastUsed > FORGET_AFTER_FRAMES;
        });
    }
    DepthMask(GL_TRUE);
    BindVertexArray(0);
}

void UiRenderer::visit(SceneObject& object, float scale) {
    if (!object.activeInHierarchy()) {
        return;
    }
    const PreviewWidget* preview = nullptr;
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        Component& c = object.component(i);
        if (!c.isActiveAndEnabled()) {
            continue;
        }
        if (const auto* image = dynamic_cast<const Image*>(&c)) {
            drawImage(*image, scale);
        } else if (const auto* text = dynamic_cast<const Text*>(&c)) {
            drawText(*text, scale);
        } else if (const auto* p = dynamic_cast<const PreviewWidget*>(&c)) {
            preview = p;
        }
    }
    // The widget's image is the background its object is drawn over.
    if (preview) {
        drawPreview(*preview);
    }
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        Component& c = object.component(i);
        if (const auto* emitter = dynamic_cast<const UiParticleEmitter*>(&c);
            emitter && c.isActiveAndEnabled()) {
            drawParticles(*emitter, scale);
        }
    }
    for (SceneObject* child : object.children()) {
        visit(*child, scale);
    }
}

void UiRenderer::drawImage(const Image& image, float scale) {
    const RectTransform* rt = image.rectTransform();
    if (!rt) {
        return;
    }
    UiRect r = rt->screenRect();
    glm::vec4 color = image.color();
    color.a *= image.renderAlpha();
    if (color.a <= 0.f) {
        return;
    }
    ++stats_.images;
    switch (image.shape) {
    case ImageShape::Rect:
        quad(r, KIND_RECT, color);
        return;
    case ImageShape::RoundedRect:
        quad(r, KIND_ROUNDED, color, image.cornerRadius * scale);
        return;
    case ImageShape::Circle:
        quad(r, KIND_ELLIPSE, color);
        return;
    case ImageShape::Icon:
        quad(r, KIND_ICON, color, 0.f, iconId(image.iconName));
        return;
    case ImageShape::Sprite:
        break;
    }
    const SpriteEntry& s = sprite(image.sprite);
    if (s.texture) {
        if (image.preserveAspect && s.width > 0 && s.height > 0) {
            const float aspect = static_cast<float>(s.width) / static_cast<float>(s.height);
            const float w = std::min(r.width, r.height * aspect), h = w / aspect;
            r = {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
        }
        texturedQuad(r, s.texture, color);
    } else if (s.icon) {
        quad(r, KIND_ICON, color, 0.f, s.icon);
    } else {
        quad(r, KIND_ROUNDED, color, image.cornerRadius * scale);
    }
}

void UiRenderer::drawText(const Text& text, float scale) {
    if (!hasFont() || text.text().empty()) {
        return;
    }
    const RectTransform* rt = text.rectTransform();
    if (!rt) {
        return;
    }
    const UiRect r = rt->screenRect();
    const float alpha = text.color().a * text.renderAlpha();
    if (alpha <= 0.f) {
        return;
    }
    const int pixelSize =
        std::clamp(static_cast<int>(std::lround(static_cast<float>(text.fontSize) * scale)), 4, 512);
    const int wrap = std::max(0, static_cast<int>(std::floor(r.width)));
    const TextEntry* e = textTexture(text, pixelSize, wrap);
    if (!e) {
        return;
    }
    const float w = static_cast<float>(e->width), h = static_cast<float>(e->height);
    const int ha = horizontal(text.alignment), va = vertical(text.alignment);
    float x = ha == 0 ? r.x : (ha == 1 ? r.x + (r.width - w) * 0.5f : r.xMax() - w);
    float y = va == 0 ? r.yMax() - h : (va == 1 ? r.y + (r.height - h) * 0.5f : r.y);
    // Whole pixels keep the glyphs sharp.
    x = std::round(x);
    y = std::round(y);
    const UiRect at{x, y, w, h};
    ++stats_.texts;
    if (text.shadow) {
        glm::vec4 c = text.shadowColor;
        c.a *= alpha;
        const glm::vec2 o = text.shadowOffset * scale;
        texturedQuad({x + std::round(o.x), y + std::round(o.y), w, h}, e->texture, c);
    }
    if (text.outline) {
        glm::vec4 c = text.outlineColor;
        c.a *= alpha;
        const float d = std::max(1.f, text.outlineWidth * scale);
        for (int k = 0; k < 8; ++k) {
            const float a = static_cast<float>(k) * 0.7853982f;
            texturedQuad({x + std::cos(a) * d, y + std::sin(a) * d, w, h}, e->texture, c);
        }
    }
    glm::vec4 c = text.color();
    c.a = alpha;
    texturedQuad(at, e->texture, c);
}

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
        if (centre.z <= camera->nearClipPlane) {
            continue;
        }
        // The line's height on screen: the label's height taken upright in front of the camera.
        const glm::vec3 top = camera->worldToScreenPoint(at + camera->transform().up() * label->worldHeight);
        const float linePixels = glm::length(glm::vec2(top) - glm::vec2(centre));
        const int pixelSize = std::clamp(static_cast<int>(std::lround(linePixels)), 4, 512);
        if (linePixels < 2.f) {
            continue;
        }
        const TextEntry* e = textTexture(label->text(), 1, label->bold, pixelSize, 0);
        if (e && label->maxWorldWidth > 0.f) {
            const float widest = label->maxWorldWidth * linePixels / label->worldHeight;
            if (static_cast<float>(e->width) > widest) {
                const int fitted = std::max(4, static_cast<int>(static_cast<float>(pixelSize) * widest /
                                                                static_cast<float>(e->width)));
                e = textTexture(label->text(), 1, label->bold, fitted, 0);
            }
        }
        if (!e) {
            continue;
        }
        const float w = static_cast<float>(e->width), h = static_cast<float>(e->height);
        const float x = std::round(centre.x - w * 0.5f), y = std::round(centre.y - h * 0.5f);
        ++stats_.texts;
        if (label->outline) {
            const float d = std::max(1.f, label->outlineWidth * linePixels);
            for (int k = 0; k < 8; ++k) {
                const float a = static_cast<float>(k) * 0.7853982f;
                texturedQuad({x + std::cos(a) * d, y + std::sin(a) * d, w, h}, e->texture,
                             label->outlineColor);
            }
        }
        texturedQuad({x, y, w, h}, e->texture, label->color);
    }
}

void UiRenderer::drawPreview(const PreviewWidget& widget) {
    const RectTransform* rt = widget.getComponent<RectTransform>();
    const std::shared_ptr<ObjectTemplate>& tmpl = widget.objectTemplate();
    if (!rt || !tmpl) {
        return;
    }
    PreviewEntry& entry = previews_[&widget];
    if (!entry.widget || entry.version != widget.version() || entry.objectTemplate != tmpl.get()) {
        // The template is built once, inactive, so none of its components wake: only its looks
        // are read, and the copy is destroyed again at the end of this frame.
        entry.widget = Ref<PreviewWidget>(const_cast<PreviewWidget*>(&widget));
        entry.version = widget.version();
        entry.objectTemplate = tmpl.get();
        entry.meshes.clear();
        ObjectTemplate inactive = *tmpl;
        inactive.active = false;
        SceneObject& root = world().instantiate(inactive);
        const glm::mat4 toRoot = root.transform().worldToLocal();
        for (MeshRenderer* r : root.getComponentsInChildren<MeshRenderer>(true)) {
            bool shown = r->enabled();
            for (const SceneObject* o = &r->sceneObject(); shown && o != &root; o = o->parent()) {
                shown = o->activeSelf();
            }
            const std::shared_ptr<const Mesh>& mesh =
                r->mesh == MeshKind::Custom ? r->customMesh : Mesh::primitive(r->mesh);
            if (shown && mesh) {
                entry.meshes.push_back({mesh, toRoot * r->meshToWorld(), r->color, r->shininess});
            }
        }
        world().destroy(root);
        const_cast<PreviewWidget&>(widget).clearRenderRequest();
    }
    entry.lastUsed = frame_;
    if (entry.meshes.empty()) {
        return;
    }
    const UiRect r = rt->screenRect();
    if (r.width < 1.f || r.height < 1.f) {
        return;
    }
    // Turn the object as asked about its own origin, then frame its bounds.
    const glm::mat4 turn = glm::mat4_cast(quatFromEuler(widget.objectRotation));
    bool any = false;
    glm::vec3 lo(0.f), hi(0.f);
    for (const MeshDraw& d : entry.meshes) {
        const Bounds b = transformBounds(d.mesh->bounds(), turn * d.model);
        lo = any ? glm::min(lo, b.min()) : b.min();
        hi = any ? glm::max(hi, b.max()) : b.max();
        any = true;
    }
    const glm::vec3 centre = (lo + hi) * 0.5f;
    const float radius = std::max(glm::length(hi - lo) * 0.5f, 0.01f);
    const float distance = std::max(widget.cameraDistance, radius * 1.5f);
    const glm::quat look = quatFromEuler({12.f, 0.f, 0.f}); // a little from above
    const glm::vec3 forward = look * glm::vec3(0.f, 0.f, 1.f);
    const glm::vec3 eye = centre - forward * distance;
    const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.f), eye) * glm::mat4_cast(look);

    RenderView view;
    view.view = glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f)) * glm::inverse(cameraToWorld);
    const float aspect = r.width / r.height;
    // Whatever the object's size, it fills the widget: the view angle follows its bounds.
    float fov = 2.f * std::atan(radius * 1.08f / distance);
    if (aspect < 1.f) {
        fov = 2.f * std::atan(std::tan(fov * 0.5f) / aspect);
    }
    view.projection =
        glm::perspective(std::clamp(fov, 0.05f, 2.6f), aspect, distance * 0.05f, distance + radius * 4.f);
    view.eye = eye;
    view.forward = forward;
    view.viewport = glm::ivec4(static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                               static_cast<int>(std::ceil(r.width)), static_cast<int>(std::ceil(r.height)));
    for (MeshDraw& d : entry.meshes) {
        d.model = turn * d.model;
    }
    scene_.drawMeshes(view, entry.meshes);
    const glm::mat4 back = glm::inverse(turn);
    for (MeshDraw& d : entry.meshes) {
        d.model = back * d.model;
    }
    ++stats_.previews;
    restoreState();
}

void UiRenderer::drawParticles(const UiParticleEmitter& emitter, float scale) {
    // Particle positions are in units of the root canvas the emitter lives in.
    float canvasScale = scale;
    if (Canvas* c = emitter.getComponentInParent<Canvas>(true)) {
        canvasScale = c->rootCanvas()->scaleFactor();
    }
    const SpriteEntry* s = emitter.sprite.empty() ? nullptr : &sprite(emitter.sprite);
    for (const UiParticleEmitter::Particle& p : emitter.particles()) {
        if (!p.alive) {
            continue;
        }
        const float size = p.size * canvasScale;
        const glm::vec2 centre = p.position * canvasScale;
        const UiRect r{centre.x - size * 0.5f, centre.y - size * 0.5f, size, size};
        glm::vec4 color = emitter.color;
        if (!p.attracted && p.lifetime > 0.f) {
            // Free particles fade over the last quarter of their life.
            color.a *= std::clamp((p.lifetime - p.age) / (p.lifetime * 0.25f), 0.f, 1.f);
        }
        if (s && s->texture) {
            texturedQuad(r, s->texture, color);
        } else if (s && s->icon) {
            quad(r, KIND_ICON, color, 0.f, s->icon);
        } else {
            quad(r, KIND_DOT, color);
        }
        ++stats_.particles;
    }
}

} // namespace engine
