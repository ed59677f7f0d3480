#pragma once

#include <cstdint>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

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
    Icon,        // a drawn icon named by `iconName` (for example "star", "egg", "coin", "sound_on")
};

// A picture or a procedural shape filling its rectangle, tinted by the colour.
class Image : public Graphic {
public:
    ImageShape shape = ImageShape::Rect;
    std::string sprite;
    std::string iconName;
    float cornerRadius = 24.f;
    bool preserveAspect = false;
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

// A text label. Only the model: measuring and drawing the glyphs is the renderer's.
class Text : public Graphic {
public:
    int fontSize = 48; // canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    bool outline = false;
    glm::vec4 outlineColor{0.f, 0.f, 0.f, 1.f};
    float outlineWidth = 3.f;
    bool shadow = false;
    glm::vec4 shadowColor{0.f, 0.f, 0.f, 0.5f};
    glm::vec2 shadowOffset{3.f, -3.f};

    const std::string& text() const { return text_; }
    void setText(std::string text);
    // Grows at every change of the text, so a renderer can cache its layout.
    std::uint64_t version() const { return version_; }

private:
    std::string text_;
    std::uint64_t version_ = 0;
};

} // namespace engine
