/*
 * The building blocks shared by the game's windows. buildWindowLayer makes a canvas with a safe
 * area and, inside it, the dim underlay; windowObject hangs an inactive, animated window under
 * that; panel puts a framed body on the window and returns it. Texts, icons, badges and buttons
 * are then placed on the body, measured from its centre unless a helper anchors them elsewhere.
 * The functions keep no state: the scene tree owns what they make, and callers get references for
 * wiring up.
 */
#include "content/windows/WindowKit.h"

#include "content/kit/UiKit.h"

#include "Scripts/GameSystem/SequencePlayer.h"
#include "Scripts/Ui/Windows/ButtonLook.h"
#include "Scripts/Ui/Windows/Modal/ModalWindowUnderlay.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace content::windows {

namespace {

// Above the heads-up display and its goal previews.
constexpr int WINDOW_SORT_ORDER = 10;

// Runs from 0 at t = 0 to 1 at t = 1 but overshoots on the way: it is about 1.09 at t = 0.5 and
// peaks near 1.10 at t = 0.58 before it settles. Callers must allow for values above 1.
float easeOutBack(float t) {
    const float c1 = 1.70158f;
    const float c3 = c1 + 1.f;
    const float u = t - 1.f;
    return 1.f + c3 * u * u * u + c1 * u * u;
}

// The window's whole look at once: its scale about the screen's centre and the alpha of every
// picture and label in it.
void pose(engine::SceneObject& window, float scale, float alpha) {
    // Only width and height are scaled; the depth stays 1.
    window.transform().setLocalScale({scale, scale, 1.f});
    for (engine::Graphic* graphic : window.getComponentsInChildren<engine::Graphic>(false)) {
        graphic->setRenderAlpha(alpha);
    }
}

// The two states are told apart by name, so code that plays them has to use these exact strings.
// Both are written for a t that runs from 0 to 1 over the state's length. restoreDefaults returns
// the window to full size and full alpha, whatever a state left behind.
void addWindowAnimator(engine::SceneObject& window) {
    auto& animator = window.addComponent<engine::Animator>();
    animator.restoreDefaults = [](engine::SceneObject& o) { pose(o, 1.f, 1.f); };
    engine::AnimatorState open;
    open.name = "Activate";
    open.length = 0.5f;
    // Starts at scale 0.75 and alpha 0. The alpha is full by t = 0.4, since 0.4 * 2.5 = 1, and min
    // holds it there; the scale swells to about 1.025 near t = 0.58 and ends at 1.
    open.sample = [](engine::SceneObject& o, float t) {
        pose(o, 0.75f + 0.25f * easeOutBack(t), std::min(1.f, t * 2.5f));
    };
    animator.addState(std::move(open));
    engine::AnimatorState close;
    close.name = "Deactivate";
    close.length = 0.4f;
    // Begins at the resting pose, so nothing jumps. At t = 0.5 the scale is 0.9625 and the alpha
    // 0.5; at t = 1 they are 0.85 and 0.
    close.sample = [](engine::SceneObject& o, float t) { pose(o, 1.f - 0.15f * t * t, 1.f - t); };
    animator.addState(std::move(close));
}

// Makes every caller decide whether the picture takes taps. Decoration passes false, so that it
// does not get in the way of the button or panel it lies on.
engine::Image& image(engine::SceneObject& o, engine::ImageShape shape, engine::Color color,
                     bool catchesTaps) {
    auto& img = o.addComponent<engine::Image>();
    img.shape = shape;
    img.setColor(color.vec4());
    img.raycastTarget = catchesTaps;
    return img;
}

} // namespace

// Returns the underlay, not the layer, because windows are hung under the underlay.
// buildLevelWindows climbs two parents from it to get back to the layer.
engine::SceneObject& buildWindowLayer(const char* name) {
    engine::SceneObject& layer = object(name);
    auto& canvas = layer.addComponent<engine::Canvas>();
    canvas.sortOrder = WINDOW_SORT_ORDER;
    // The canvas's reference (1080 x 1920) always fits the safe area, and every window is made
    // within it (the tallest, the win window, 1175 with its ribbon; the widest, the wish panel,
    // 1060 with its close button), so no window is ever cut off.
    layer.addComponent<engine::RectTransform>().stretch();

    engine::SceneObject& safe = object("SafeArea", &layer);
    safe.addComponent<engine::RectTransform>().stretch();
    safe.addComponent<engine::SafeArea>();

    engine::SceneObject& underlay = object("Underlay", &safe);
    underlay.addComponent<engine::RectTransform>().stretch();
    // The dim catches every tap, so that nothing behind an open window can be touched.
    image(underlay, engine::ImageShape::Rect, engine::Color(0.06f, 0.04f, 0.12f, 0.62f), true);
    underlay.addComponent<Ui::Windows::Modal::ModalWindowUnderlay>();
    // While inactive it neither dims the level nor takes its taps.
    underlay.setActive(false);
    return underlay;
}

// The object fills the underlay, so the scaling in pose works on the whole window area and not
// just on the panel. The caller adds the window's own component and contents.
engine::SceneObject& windowObject(const char* name, engine::SceneObject& underlay) {
    engine::SceneObject& window = object(name, &underlay);
    window.addComponent<engine::RectTransform>().stretch();
    addWindowAnimator(window);
    window.addComponent<GameSystem::SequencePlayer>();
    window.setActive(false);
    return window;
}

// Returns the body, so callers place things from the body's centre. That lies 4 units above the
// panel's, as the bottom inset is 22 and the top one 14.
engine::SceneObject& panel(engine::SceneObject& window, glm::vec2 size, const char* title) {
    engine::SceneObject& edge = object("Panel", &window);
    rect(edge, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, size);
    // The frame takes taps, so a tap on the panel beside a button stops here and does not reach
    // the dim behind it.
    auto& edgeImage = image(edge, engine::ImageShape::RoundedRect, PANEL_EDGE, true);
    edgeImage.cornerRadius = 64.f;

    engine::SceneObject& body = object("Body", &edge);
    body.addComponent<engine::RectTransform>().stretch({14.f, 22.f}, {-14.f, -14.f});
    auto& bodyImage = image(body, engine::ImageShape::RoundedRect, PANEL_CREAM, false);
    bodyImage.cornerRadius = 52.f;

    if (title) {
        engine::SceneObject& ribbon = object("Ribbon", &edge);
        // The ribbon is centred on the top edge, so half its 150 stands out: a panel 1100 high
        // takes up 1175. Its width is capped: a 900 panel gets 760 and not 840, a 700 one gets
        // 640. As a later child than the body, it draws over whatever is put there.
        rect(ribbon, {0.5f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {std::min(size.x - 60.f, 760.f), 150.f});
        image(ribbon, engine::ImageShape::RoundedRect, PANEL_EDGE, false).cornerRadius = 44.f;
        engine::SceneObject& ribbonFace = object("Face", &ribbon);
        ribbonFace.addComponent<engine::RectTransform>().stretch({10.f, 14.f}, {-10.f, -8.f});
        image(ribbonFace, engine::ImageShape::RoundedRect, RIBBON_RED, false).cornerRadius = 36.f;
        engine::SceneObject& titleObject = object("Title", &ribbon);
        titleObject.addComponent<engine::RectTransform>().stretch({0.f, 6.f}, {0.f, 0.f});
        label(titleObject, 64, engine::TextAnchor::MiddleCenter).setText(title);
    }
    return body;
}

engine::Text& bodyText(engine::SceneObject& parent, const char* name, const char* text, glm::vec2 position,
                       glm::vec2 size, int fontSize) {
    engine::SceneObject& o = object(name, &parent);
    rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    auto& t = o.addComponent<engine::Text>();
    t.fontSize = fontSize;
    t.bold = true;
    t.setColor(TEXT_BROWN.vec4());
    t.raycastTarget = false;
    t.setText(text);
    return t;
}

engine::Color iconColor(const char* iconName) {
    // The view compares the characters, not the pointers. iconName must not be null, since a
    // string_view cannot be made from a null pointer. A name not listed below gets white.
    const std::string_view name(iconName);
    if (name == "star") {
        return {1.f, 0.82f, 0.16f, 1.f};
    }
    if (name == "coin") {
        return {1.f, 0.72f, 0.12f, 1.f};
    }
    if (name == "egg") {
        return {1.f, 0.95f, 0.84f, 1.f};
    }
    return {1.f, 1.f, 1.f, 1.f};
}

engine::SceneObject& icon(engine::SceneObject& parent, const char* iconName, glm::vec2 position, float size) {
    // Passes the name's usual tint to the overload that takes a colour; call that one directly
    // when the icon needs another.
    return icon(parent, iconName, position, size, iconColor(iconName));
}

engine::SceneObject& icon(engine::SceneObject& parent, const char* iconName, glm::vec2 position, float size,
                          engine::Color color) {
    engine::SceneObject& o = object("Icon", &parent);
    rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {size, size});
    auto& img = image(o, engine::ImageShape::Icon, color, false);
    img.iconName = iconName;
    // The rect is square; this keeps a picture of another shape from being stretched to fill it.
    img.preserveAspect = true;
    return o;
}

engine::SceneObject& badge(engine::SceneObject& parent, const char* iconName, glm::vec2 position,
                           float size) {
    engine::SceneObject& plate = object("Badge", &parent);
    rect(plate, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {size, size});
    image(plate, engine::ImageShape::Circle, engine::Color(0.98f, 0.84f, 0.55f, 1.f), false);
    const std::string_view name(iconName);
    // These three have a tint of their own and keep it. Any other icon would come out white on the
    // pale plate, so it is drawn brown.
    const bool light = name == "egg" || name == "star" || name == "coin";
    icon(plate, iconName, {0.f, 0.f}, size * 0.64f, light ? iconColor(iconName) : TEXT_BROWN);
    return plate;
}

// Builds a root with the shadow and the Button, and on it a Face holding the shine, label and
// icon. The names Face and Label are looked up by the egg shop's card, so they are more than
// debugging aids. A null text gives a button without a label, a null iconName one without an icon.
engine::Button& bigButton(engine::SceneObject& parent, const char* name, const char* text,
                          const char* iconName, engine::Color color, glm::vec2 position, glm::vec2 size) {
    engine::SceneObject& root = object(name, &parent);
    rect(root, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    // The shadow under the face: the button's own picture, so the whole of it catches the tap.
    const engine::Color shadow(color.r * 0.6f, color.g * 0.6f, color.b * 0.6f, 1.f);
    auto& shadowImage = image(root, engine::ImageShape::RoundedRect, shadow, true);
    // Four tenths of the height, up to 48: a button 150 high is capped at 48, one 100 high gets
    // 40.
    shadowImage.cornerRadius = std::min(48.f, size.y * 0.4f);
    auto& button = root.addComponent<engine::Button>();

    engine::SceneObject& face = object("Face", &root);
    // Raising the face's lower edge by 12 lets a strip of shadow show below it. look.raise further
    // down has the same value and should change with it.
    face.addComponent<engine::RectTransform>().stretch({0.f, 12.f}, {0.f, 0.f});
    auto& faceImage = image(face, engine::ImageShape::RoundedRect, color, false);
    faceImage.cornerRadius = shadowImage.cornerRadius;
    // A soft shine along the top half, as casual games draw their buttons.
    engine::SceneObject& shine = object("Shine", &face);
    rect(shine, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -8.f}, {size.x - 48.f, size.y * 0.3f});
    image(shine, engine::ImageShape::RoundedRect, engine::Color(1.f, 1.f, 1.f, 0.16f), false).cornerRadius =
        size.y * 0.15f;

    const float iconSize = size.y * 0.62f;
    const float gap = 18.f;
    if (!text) {
        // An icon-only button (the pause button): the icon in the middle.
        if (iconName) {
            icon(face, iconName, {0.f, 0.f}, iconSize, engine::Color(1.f, 1.f, 1.f, 1.f));
        }
    } else {
        // The icon sits near the left edge; the label fits between it and the padded right edge,
        // so a long label shrinks before it touches the button's rim.
        const float iconLeft = 15.f;
        // With an icon on a 640 x 150 button, the icon is 93 wide, so the label starts at -320 +
        // 15 + 93 + 18 = -194. Without one, both sides get the same padding and the label is
        // centred on the button.
        const float labelLeft = -size.x / 2.f + (iconName ? iconLeft + iconSize + gap : BUTTON_LABEL_PADDING);
        const float labelRight = size.x / 2.f - BUTTON_LABEL_PADDING;
        engine::SceneObject& labelObject = object("Label", &face);
        rect(labelObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {(labelLeft + labelRight) / 2.f, 0.f},
             {labelRight - labelLeft, size.y});
        // The font also follows the height: 140 gives 56, while 150 would give 60 and is held at
        // 58.
        label(labelObject, static_cast<int>(std::min(58.f, size.y * 0.4f)), engine::TextAnchor::MiddleCenter)
            .setText(text);
        if (iconName) {
            // The position is that of the icon's centre, hence half its size: -320 + 15 + 46.5 =
            // -258.5 on the same 640 x 150 button.
            icon(face, iconName, {-size.x / 2.f + iconLeft + iconSize / 2.f, 0.f}, iconSize,
                 iconColor(iconName));
        }
    }

    auto& look = root.addComponent<Ui::Windows::ButtonLook>();
    // The look gets both pictures and the colours they were built with, so it can return to them
    // after a change.
    look.face = engine::Ref<engine::Image>(&faceImage);
    look.faceColor = color.vec4();
    look.shadow = engine::Ref<engine::Image>(&shadowImage);
    look.shadowColor = shadow.vec4();
    look.raise = 12.f;
    return button;
}

engine::Button& closeButton(engine::SceneObject& panelBody, glm::vec2 panelSize, const char* name) {
    (void)panelSize;
    engine::SceneObject& root = object(name, &panelBody);
    // Centred 10 units in from the body's top right corner, the 130 wide button stands out 55
    // beyond the body and, past the 14 wide frame, 41 beyond the panel. Panels need that much room
    // on the right.
    rect(root, {1.f, 1.f}, {0.5f, 0.5f}, {-10.f, -10.f}, {130.f, 130.f});
    image(root, engine::ImageShape::Circle, engine::Color(0.55f, 0.16f, 0.12f, 1.f), true);
    auto& button = root.addComponent<engine::Button>();
    engine::SceneObject& face = object("Face", &root);
    face.addComponent<engine::RectTransform>().stretch({8.f, 16.f}, {-8.f, -4.f});
    auto& faceImage = image(face, engine::ImageShape::Circle, BUTTON_RED, false);
    icon(face, "close", {0.f, 0.f}, 64.f);
    // Only the face is handed over here; the dark disc behind it stays as it was made.
    auto& look = root.addComponent<Ui::Windows::ButtonLook>();
    look.face = engine::Ref<engine::Image>(&faceImage);
    look.faceColor = BUTTON_RED.vec4();
    look.raise = 12.f;
    return button;
}

} // namespace content::windows
