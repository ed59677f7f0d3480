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
#include "engine/ui/UiDrawList.h"

namespace engine {

class Text;
struct UiRect;

namespace gl {
class Program;
}

// Draws the UI over the 3D scene: the widgets write the frame's UiDrawList (every enabled root
// canvas in order, each element in hierarchy order, later ones on top) and this plays it back:
// shapes, sprites, icons (their distance fields sampled once from the registered shapes), text,
// 3D previews with their own small camera, and clip rectangles as scissor boxes; below it all,
// the 3D scene's world-space labels (WorldText). Text is rendered
// with SDL2_ttf in the UI's font (fonts) into textures cached by content, so a label that does
// not change costs no rendering and no allocation.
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
        int quads = 0; // the UI's draw calls, previews aside
    };
    const Stats& stats() const { return stats_; }
    // False when no DejaVu Sans was found (text labels are then not drawn; logged once).
    bool hasFont() const;
    const std::string& fontPath() const;
    std::size_t cachedTexts() const { return texts_.size(); }
    const UiDrawList& drawList() const { return list_; }

private:
    struct TextEntry {
        std::string text;
        int pixelSize = 0;
        int wrapWidth = 0;
        int align = 0;
        bool bold = false;
        // With an outline (its width in quarter pixels), the texture holds the glyphs' coverage
        // (red) and the outline's around them (green), padded by the outline's width rounded up
        // on every side; without, the glyphs in white.
        int outline = 0;
        unsigned texture = 0;
        int width = 0; // the glyphs' size, without the padding
        int height = 0;
        std::uint64_t lastUsed = 0;
    };
    struct SpriteEntry {
        unsigned texture = 0; // 0: no picture file; drawn as an icon or a rounded rectangle
        int width = 0;
        int height = 0;
        bool icon = false;
    };
    struct PreviewEntry {
        Ref<PreviewWidget> widget;
        std::uint64_t version = 0;
        const void* objectTemplate = nullptr;
        std::vector<MeshDraw> meshes;
        std::uint64_t lastUsed = 0;
    };
    struct Uniforms;

    void play(const UiDrawCommand& c);
    void drawSprite(const UiDrawCommand& c);
    void drawText(const UiDrawCommand& c);
    void drawTextTexture(const Text& style, const TextEntry& e, float x, float y, glm::vec4 color,
                         float scale);
    void drawPreview(const PreviewWidget& widget);
    void quad(const UiRect& rect, int kind, glm::vec4 color, float radius = 0.f);
    void texturedQuad(const UiRect& rect, unsigned texture, glm::vec4 color,
                      glm::vec4 uv = {0.f, 1.f, 1.f, 0.f});
    // A text texture at the glyphs' place (x, y without the padding); an outlined one's fill
    // and outline tinted apart, in one quad.
    void textQuad(const TextEntry& e, float x, float y, glm::vec4 fill, glm::vec4 outline);
    void iconQuad(const UiRect& rect, const std::string& name, glm::vec4 color);
    unsigned iconTexture(const std::string& name);
    // outline: the outline's width in quarter pixels, 0 for none.
    const TextEntry* textTexture(const std::string& s, int pixelSize, int wrapWidth, int align, bool bold,
                                 int outline = 0);
    // The 3D scene's labels, facing the screen over the scene and under the canvases.
    void drawWorldTexts();
    const SpriteEntry& sprite(const std::string& name);
    void restoreState();
    void applyClip();

    SceneRenderer& scene_;
    std::unique_ptr<Uniforms> u_;
    std::unique_ptr<gl::Program> program_;
    unsigned vao_ = 0;
    glm::ivec2 screen_{1};
    UiDrawList list_;
    std::vector<UiRect> clips_;
    std::unordered_map<std::uint64_t, TextEntry> texts_;
    std::unordered_map<std::string, SpriteEntry> sprites_;
    std::unordered_map<std::string, unsigned> icons_;
    std::uint64_t iconsVersion_ = 0;
    std::unordered_map<const PreviewWidget*, PreviewEntry> previews_;
    std::uint64_t frame_ = 0;
    Stats stats_;
};

} // namespace engine
