#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/PreviewWidget.h"

struct _TTF_Font;

namespace engine {

class Canvas;
class Image;
class SceneObject;
class Text;
class UiParticleEmitter;
struct UiRect;

namespace gl {
class Program;
}

// Draws the UI model over the 3D scene: every enabled root canvas in order, each element's
// images and text labels in hierarchy order (later ones on top), 3D preview widgets with their own
// small camera, UI particles, and the 3D scene's world-space labels (WorldText) below them all. Text is
// rendered with SDL2_ttf in DejaVu Sans (the system's fonts-dejavu-core, or content/assets/fonts) into
// textures cached by content, so a label that does not change costs no rendering and no allocation.
class UiRenderer {
public:
    explicit UiRenderer(SceneRenderer& scene);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    void draw(glm::ivec2 screen);

    struct Stats {
        int images = 0;
        int texts = 0;
        int previews = 0;
        int particles = 0;
    };
    const Stats& stats() const { return stats_; }
    // False when no DejaVu Sans was found (text labels are then not drawn; logged once).
    bool hasFont() const { return !fontPath_.empty(); }
    const std::string& fontPath() const { return fontPath_; }
    std::size_t cachedTexts() const { return texts_.size(); }

    // The drawn icon of a name ("star", "egg", "coin", "heart", "sound_on", "sound_off", "play",
    // "pause", "close", "plus", "check", "clock", "arrow_left", "arrow_right", "finger",
    // "two_fingers", "pinch_out", "pinch_in", "lock"); 0 for any other name (drawn as a disc).
    static int iconId(std::string_view name);

private:
    struct TextEntry {
        std::string text;
        int pixelSize = 0;
        int wrapWidth = 0;
        int align = 0;
        bool bold = false;
        unsigned texture = 0;
        int width = 0;
        int height = 0;
        std::uint64_t lastUsed = 0;
    };
    struct SpriteEntry {
        unsigned texture = 0; // 0: no picture file; drawn as an icon or a rounded rectangle
        int width = 0;
        int height = 0;
        int icon = 0;
    };
    struct PreviewEntry {
        Ref<PreviewWidget> widget;
        std::uint64_t version = 0;
        const void* objectTemplate = nullptr;
        std::vector<MeshDraw> meshes;
        std::uint64_t lastUsed = 0;
    };
    struct Uniforms;

    void visit(SceneObject& object, float scale);
    void drawImage(const Image& image, float scale);
    void drawText(const Text& text, float scale);
    void drawPreview(const PreviewWidget& widget);
    void drawParticles(const UiParticleEmitter& emitter, float scale);
    void quad(const UiRect& rect, int kind, glm::vec4 color, float radius = 0.f, int icon = 0);
    void texturedQuad(const UiRect& rect, unsigned texture, glm::vec4 color,
                      glm::vec4 uv = {0.f, 1.f, 1.f, 0.f});
    const TextEntry* textTexture(const Text& text, int pixelSize, int wrapWidth);
    // align: 0 left, 1 centre, 2 right.
    const TextEntry* textTexture(const std::string& text, int align, bool bold, int pixelSize, int wrapWidth);
    // The 3D scene's labels, facing the screen over the scene and under the canvases.
    void drawWorldTexts();
    const SpriteEntry& sprite(const std::string& name);
    _TTF_Font* font(int pixelSize, bool bold);
    void restoreState();

    SceneRenderer& scene_;
    std::unique_ptr<Uniforms> u_;
    std::unique_ptr<gl::Program> program_;
    unsigned vao_ = 0;
    glm::ivec2 screen_{1};
    std::string fontPath_;
    std::string boldFontPath_;
    bool ttfStarted_ = false;
    std::unordered_map<int, _TTF_Font*> fonts_;
    std::unordered_map<std::uint64_t, TextEntry> texts_;
    std::unordered_map<std::string, SpriteEntry> sprites_;
    std::unordered_map<const PreviewWidget*, PreviewEntry> previews_;
    std::uint64_t frame_ = 0;
    Stats stats_;
};

} // namespace engine
