#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class RectTransform;

// Base of what the UI draws (images and text labels): a colour, a rendered alpha, and whether
// it catches pointers.
//
// The rendered alpha is separate from the colour's alpha, as the engine's canvas renderer keeps
// it: what is drawn has alpha color().a * renderAlpha(). crossFadeAlpha() moves the rendered
// alpha; setAlpha() changes the colour's.
class Graphic : public Component {
public:
    // Hit by the UI hit test and by taps (while active and enabled), whatever its alpha.
    bool raycastTarget = true;

    glm::vec4 color() const { return color_; }
    void setColor(glm::vec4 color) { color_ = color; }
    // The colour's alpha; red, green and blue stay.
    void setAlpha(float alpha) { color_.a = alpha; }

    float renderAlpha() const { return renderAlpha_; }
    // At once; ends a running cross-fade.
    void setRenderAlpha(float alpha);
    // Moves the rendered alpha from its current value to `alpha` over `duration` seconds, of real
    // time when ignoreTimeScale is set (so it goes on while the game is paused), else of game
    // time. A duration of 0 or less sets it at once. The fade ends when the object is deactivated
    // (the alpha stays where it got to).
    void crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    bool isFading() const { return fading_; }
    // color().a * renderAlpha().
    float finalAlpha() const { return color_.a * renderAlpha_; }

    RectTransform* rectTransform() const;

protected:
    void update() override;
    void onDisable() override;

private:
    glm::vec4 color_{1.f};
    float renderAlpha_ = 1.f;
    float fadeFrom_ = 1.f;
    float fadeTo_ = 1.f;
    float fadeDuration_ = 0.f;
    float fadeElapsed_ = 0.f;
    bool fadeUnscaled_ = true;
    bool fading_ = false;
};

enum class ImageShape {
    Sprite,      // the picture named by `sprite`
    Rect,        // a plain filled rectangle
    RoundedRect, // a rectangle with corners of `cornerRadius` canvas units
    Circle,      // an ellipse filling the rectangle
    Icon,        // the registered icon named by `iconName` (see Icons)
};

// A picture or a procedural shape filling its rectangle, tinted by the colour.
class Image : public Graphic, public UiDrawable {
public:
    ImageShape shape = ImageShape::Rect;
    std::string sprite;
    std::string iconName;
    float cornerRadius = 24.f;
    bool preserveAspect = false;

    void drawUi(UiDrawList& list, float scale) const override;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// A text label. Only the model: drawing the glyphs is the renderer's.
//
// Links are marked in the text: "Read the <link=terms>Terms of Use</link>." shows "Read the
// Terms of Use." with "Terms of Use" in linkColor, underlined, as the link with id "terms".
// Links do not nest; a tag that is not closed is shown as it is written.
class Text : public Graphic, public UiDrawable {
public:
    struct Link {
        std::string id;
        TextSpan span; // in displayText()
    };

    int fontSize = 48; // canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    bool outline = false;
    glm::vec4 outlineColor{0.f, 0.f, 0.f, 1.f};
    float outlineWidth = 3.f;
    bool shadow = false;
    glm::vec4 shadowColor{0.f, 0.f, 0.f, 0.5f};
    glm::vec2 shadowOffset{3.f, -3.f};
    glm::vec4 linkColor{0.16f, 0.42f, 0.95f, 1.f};
    // Link markup is read only while this is set (a text field's value is shown as typed). It
    // takes effect at the next setText.
    bool richText = true;
    // The text is wrapped at its rectangle's width; when it would still stand out of the
    // rectangle (a long name, a word wider than the label), the font shrinks until it fits, down
    // to minFontSize. Drawing, the caret and the links all use the size drawnPixelSize gives.
    bool bestFit = true;
    int minFontSize = 18; // canvas units

    // As set, with any link markup.
    const std::string& text() const { return text_; }
    void setText(std::string text);
    // The text as shown: the markup taken out.
    const std::string& displayText() const { return links_.empty() ? text_ : display_; }
    const std::vector<Link>& links() const { return links_; }
    // Grows at every change of the text, so a renderer can cache its layout.
    std::uint64_t version() const { return version_; }

    // The id of the link under a screen point, or "" when the point is over no link (or the
    // label is not in a canvas).
    std::string linkAt(glm::vec2 screenPoint) const;
    // The laid-out runs of a text with links at the label's current place and size, in screen
    // pixels (empty without links).
    const std::vector<TextRun>& linkRuns() const;

    // The font's size in screen pixels as it is drawn at this canvas scale: fontSize scaled, or
    // smaller as bestFit makes it.
    int drawnPixelSize(float scale) const;

    void drawUi(UiDrawList& list, float scale) const override;

private:
    float canvasScale() const;
    const std::vector<TextRun>& runsFor(float scale) const;

    std::string text_;
    std::string display_;
    std::vector<Link> links_;
    std::uint64_t version_ = 0;
    // The last layout, kept while the text, its size and its place stay.
    mutable std::vector<TextRun> runs_;
    mutable std::uint64_t runsVersion_ = 0;
    mutable UiRect runsRect_;
    mutable int runsPixelSize_ = 0;
    mutable bool runsBold_ = false;
    mutable TextAnchor runsAnchor_ = TextAnchor::MiddleCenter;
    // The last fitted size, kept while the text, its font and its rectangle's size stay.
    mutable std::uint64_t fitVersion_ = 0;
    mutable glm::vec2 fitBox_{-1.f};
    mutable int fitFrom_ = 0;
    mutable int fitMin_ = 0;
    mutable bool fitBold_ = false;
    mutable int fitPixels_ = 0;
};

} // namespace engine
