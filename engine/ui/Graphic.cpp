/*
 * Fades graphics and turns images and texts into draw commands in screen pixels. A text is split
 * into display text and link spans once, in setText(); fitted font size and laid-out runs are
 * computed on demand and cached. version_ ties these together: it rises with each text change and
 * makes both caches stale. Drawing and hit testing share runsFor(), so a link is hit where it is
 * drawn.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::setRenderAlpha(float alpha) {
    renderAlpha_ = alpha;
    // Ends a running fade, which would otherwise overwrite this alpha at the next update.
    fading_ = false;
}

void Graphic::crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    // Written this way round to catch NaN as well; update() divides by the duration.
    if (!(duration > 0.f)) {
        setRenderAlpha(alpha);
        return;
    }
    // Starts from the alpha reached so far, so a fade that interrupts another does not jump.
    fadeFrom_ = renderAlpha_;
    fadeTo_ = alpha;
    fadeDuration_ = duration;
    fadeElapsed_ = 0.f;
    fadeUnscaled_ = ignoreTimeScale;
    fading_ = true;
}

void Graphic::update() {
    if (!fading_) {
        return;
    }
    fadeElapsed_ += fadeUnscaled_ ? Time::unscaledDeltaTime() : Time::deltaTime();
    // Fading from 1 to 0 over 0.5 s, after 0.125 s t is 0.25 and the alpha 0.75. The cap stops a
    // long frame from overshooting.
    const float t = std::min(fadeElapsed_ / fadeDuration_, 1.f);
    renderAlpha_ = fadeFrom_ + (fadeTo_ - fadeFrom_) * t;
    if (t >= 1.f) {
        renderAlpha_ = fadeTo_;
        fading_ = false;
    }
}

void Graphic::onDisable() {
    // The alpha stays where the fade had brought it, and enabling the graphic again does not
    // resume it.
    fading_ = false;
}

RectTransform* Graphic::rectTransform() const {
    return getComponent<RectTransform>();
}

void Image::drawUi(UiDrawList& list, float scale) const {
    const RectTransform* rt = rectTransform();
    const float alpha = finalAlpha();
    if (!rt || alpha <= 0.f) {
        return;
    }
    UiDrawCommand c;
    // Corner radii are in canvas units and need the scale; screenRect() is used as it comes. Names
    // are passed as pointers to this image's members, so the image must outlive the use of the
    // command.
    c.rect = rt->screenRect();
    c.color = color();
    c.color.a = alpha;
    switch (shape) {
    case ImageShape::Rect:
        c.type = UiDrawCommand::Type::Rect;
        break;
    case ImageShape::RoundedRect:
        c.type = UiDrawCommand::Type::RoundedRect;
        c.radius = cornerRadius * scale;
        break;
    case ImageShape::Circle:
        c.type = UiDrawCommand::Type::Ellipse;
        break;
    case ImageShape::Icon:
        c.type = UiDrawCommand::Type::Icon;
        c.name = &iconName;
        break;
    case ImageShape::Sprite:
        c.type = UiDrawCommand::Type::Sprite;
        c.name = &sprite;
        c.radius = cornerRadius * scale;
        c.preserveAspect = preserveAspect;
        break;
    }
    list.add(c);
}

namespace {

// "<link=ID>shown</link>" spans taken out of a text; false when it has none that is whole.
bool parseLinks(const std::string& text, std::string& display, std::vector<Text::Link>& links) {
    static constexpr std::string_view OPEN = "<link=", CLOSE = "</link>";
    display.clear();
    links.clear();
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find(OPEN, at);
        // A failed search passes npos on to the next, so one test of `close` covers a missing
        // opening, '>' or closing tag. The rest of the text is then shown as written, tags
        // included.
        const std::size_t idEnd = open == std::string::npos ? open : text.find('>', open + OPEN.size());
        const std::size_t close = idEnd == std::string::npos ? idEnd : text.find(CLOSE, idEnd + 1);
        if (close == std::string::npos) {
            display.append(text, at, std::string::npos);
            break;
        }
        std::string id = text.substr(open + OPEN.size(), idEnd - open - OPEN.size());
        // Only a matching pair of quotes is removed; the size test keeps a lone quote from
        // counting as both ends.
        if (id.size() >= 2 && (id.front() == '"' || id.front() == '\'') && id.back() == id.front()) {
            id = id.substr(1, id.size() - 2);
        }
        display.append(text, at, open - at);
        Text::Link link;
        link.id = std::move(id);
        // Offsets are bytes in the display text, not in the source: "See <link=a>terms</link>"
        // displays "See terms" with the span 4 to 9.
        link.span.begin = display.size();
        display.append(text, idEnd + 1, close - idEnd - 1);
        link.span.end = display.size();
        links.push_back(std::move(link));
        at = close + CLOSE.size();
    }
    return !links.empty();
}

} // namespace

void Text::setText(std::string text) {
    if (text != text_) {
        text_ = std::move(text);
        ++version_;
        if (!richText || !parseLinks(text_, display_, links_)) {
            display_.clear();
            links_.clear();
        }
    }
}

float Text::canvasScale() const {
    const Canvas* c = getComponentInParent<Canvas>(true);
    // The outermost canvas sets the scale, even for a text in a nested one. 0 means there is no
    // canvas, and linkAt() then reports no hit.
    return c ? const_cast<Canvas*>(c)->rootCanvas()->scaleFactor() : 0.f;
}

int Text::drawnPixelSize(float scale) const {
    const int px = fonts::pixelSize(fontSize, scale);
    const RectTransform* rt = rectTransform();
    if (!bestFit || !rt || displayText().empty()) {
        return px;
    }
    // Keeps the lower limit from exceeding the wanted size when minFontSize is larger than
    // fontSize.
    const int least = std::min(px, fonts::pixelSize(minFontSize, scale));
    // Room for the outline on every side, so that it does not stand out either.
    const float rim = outline ? 2.f * std::ceil(outlineWidth * scale) : 0.f;
    // The rectangle's laid-out size, without the scale an opening window's animation gives it: the
    // font stays one size while the window grows.
    const glm::vec2 box = rt->rect().size() * scale - glm::vec2(rim);
    // The key has to hold every input of fitPixelSize(); one left out would keep an outdated size
    // on screen.
    if (fitVersion_ != version_ || fitBox_ != box || fitFrom_ != px || fitMin_ != least || fitBold_ != bold) {
        fitPixels_ = fitPixelSize(displayText(), px, least, bold, box.x, box.y);
        fitVersion_ = version_;
        fitBox_ = box;
        fitFrom_ = px;
        fitMin_ = least;
        fitBold_ = bold;
    }
    return fitPixels_;
}

const std::vector<TextRun>& Text::runsFor(float scale) const {
    const RectTransform* rt = rectTransform();
    if (links_.empty() || !rt) {
        // Drops runs of an earlier text, whose link indices would no longer match links_.
        runs_.clear();
        return runs_;
    }
    const UiRect rect = rt->screenRect();
    const int px = drawnPixelSize(scale);
    // The screen rectangle is part of the key because runs hold absolute positions: a text that
    // only moves is laid out again. The returned reference is to the cache itself, so its contents
    // change with the next new layout.
    if (runsVersion_ != version_ || !(runsRect_ == rect) || runsPixelSize_ != px || runsBold_ != bold ||
        runsAnchor_ != alignment) {
        std::vector<TextSpan> spans;
        for (const Link& l : links_) {
            spans.push_back(l.span);
        }
        runs_ = layoutText(display_, spans, px, bold, rect, alignment);
        runsVersion_ = version_;
        runsRect_ = rect;
        runsPixelSize_ = px;
        runsBold_ = bold;
        runsAnchor_ = alignment;
    }
    return runs_;
}

const std::vector<TextRun>& Text::linkRuns() const {
    return runsFor(canvasScale());
}

std::string Text::linkAt(glm::vec2 screenPoint) const {
    const float scale = canvasScale();
    if (scale <= 0.f) {
        return {};
    }
    for (const TextRun& run : runsFor(scale)) {
        // A negative link index marks text outside any link; otherwise it is the position in
        // links_, as the spans are passed in that order.
        if (run.link >= 0 && run.rect.contains(screenPoint)) {
            return links_[static_cast<std::size_t>(run.link)].id;
        }
    }
    return {};
}

void Text::drawUi(UiDrawList& list, float scale) const {
    const RectTransform* rt = rectTransform();
    const float alpha = finalAlpha();
    if (!rt || alpha <= 0.f || displayText().empty()) {
        return;
    }
    UiDrawCommand c;
    c.text = this;
    c.bold = bold;
    c.fontSize = drawnPixelSize(scale);
    c.scale = scale;
    c.color = color();
    c.color.a = alpha;
    if (links_.empty()) {
        c.type = UiDrawCommand::Type::Text;
        c.rect = rt->screenRect();
        list.add(c);
        return;
    }
    c.type = UiDrawCommand::Type::TextRun;
    glm::vec4 link = linkColor;
    // The link colour's own alpha is multiplied by the text's: 0.8 in a text faded to 0.5 gives
    // 0.4.
    link.a *= alpha;
    for (const TextRun& run : runsFor(scale)) {
        c.rect = run.rect;
        // Points into the cached runs, so the command's string is good only until the next layout.
        c.string = &run.text;
        // Set for every run, since the one command is reused and may still carry the link colour.
        c.color = run.link >= 0 ? link : glm::vec4(color().r, color().g, color().b, alpha);
        list.add(c);
        if (run.link >= 0) {
            // One pixel per 14 pixels of font size, rounded: 28 gives 2. The minimum of 1 keeps
            // the line visible under small fonts, where 6 / 14 would round to 0.
            const float thickness = std::max(1.f, std::round(static_cast<float>(c.fontSize) / 14.f));
            UiDrawCommand underline;
            underline.type = UiDrawCommand::Type::Rect;
            underline.color = link;
            underline.rect = {run.rect.x, run.rect.y + std::round(run.rect.height * 0.12f), run.rect.width,
                              thickness};
            list.add(underline);
        }
    }
}

} // namespace engine
