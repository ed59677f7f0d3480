#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/ui/UiRect.h"

namespace engine {

class PreviewWidget;
class Text;

// What the UI asks a renderer to draw, in drawing order (later on top), in screen pixels. The
// widgets write it (UiDrawable::drawUi); a renderer only reads it, so a new widget kind needs no
// change in the renderer. Names and texts are borrowed from the widgets and stay valid until the
// scene changes, which is after the frame's drawing.
struct UiDrawCommand {
    enum class Type {
        Rect,        // a plain filled rectangle
        RoundedRect, // corners of `radius` pixels
        Ellipse,     // filling the rectangle
        Dot,         // a soft round dot (particles)
        Icon,        // the registered icon `name` (see Icons)
        Sprite,      // the picture `name`; when there is none, the icon of that name, else a rounded rect
        Text,        // `text` laid out in `rect` as its label says, in `color` (alpha already applied)
        TextRun,     // `string` on one line, its lower-left corner at the rectangle's, `fontSize` px
        Preview,     // the 3D object of `preview` framed in the rectangle
        PushClip,    // what follows, up to the matching PopClip, is cut to the rectangle
        PopClip,
    };
    Type type = Type::Rect;
    UiRect rect;
    glm::vec4 color{1.f};
    float radius = 0.f;
    bool preserveAspect = false;
    bool dotFallback = false; // a Sprite without picture or icon is a Dot rather than a rounded rect
    bool bold = false;
    int fontSize = 0;  // pixels
    float scale = 1.f; // screen pixels per canvas unit (text outlines and shadows)
    const std::string* name = nullptr;
    const std::string* string = nullptr;
    const Text* text = nullptr;
    const PreviewWidget* preview = nullptr;
};

class UiDrawList {
public:
    // Every enabled root canvas in draw order, each element in hierarchy order. Clears first and
    // keeps the memory, so that a frame like the last allocates nothing.
    void build();

    void add(const UiDrawCommand& command);
    // Whether a rectangle is inside the current clip at all (widgets may skip work for it).
    bool visible(const UiRect& rect) const;
    const UiRect* clip() const { return clips_.empty() ? nullptr : &clips_.back(); }
    void pushClip(const UiRect& rect);
    void popClip();
    void clear();

    const std::vector<UiDrawCommand>& commands() const { return commands_; }

private:
    std::vector<UiDrawCommand> commands_;
    std::vector<UiRect> clips_;
};

// A component that draws into the UI. Layer 0 draws in component order; layer 1 (3D previews)
// after all of the object's layer 0, so an image on the same object is its background; layer 2
// (particles) on top of both.
class UiDrawable {
public:
    virtual ~UiDrawable() = default;
    // `scale`: screen pixels per canvas unit of the root canvas.
    virtual void drawUi(UiDrawList& list, float scale) const = 0;
    virtual int drawLayer() const { return 0; }
};

// The intersection of two rectangles (empty size when they do not meet).
UiRect intersect(const UiRect& a, const UiRect& b);

} // namespace engine
