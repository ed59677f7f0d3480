/*
 * Builds the card's object tree in code, runs its countdown and reports the outcome to the ad
 * network. open() creates the objects first and the component last, because the component keeps
 * references to the label, the bar and the button. From then on update() compares the clock with
 * the opening time and either refreshes the display or ends the ad with a reward. The close button
 * and the destruction of the card end it without one, and finished_ keeps these paths from
 * reporting twice.
 */
#include "engine/services/AdCard.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/RewardedAdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {
namespace {

constexpr glm::vec4 BACKDROP{0.05f, 0.06f, 0.09f, 0.94f};
constexpr glm::vec4 PANEL{0.16f, 0.18f, 0.25f, 1.f};
constexpr glm::vec4 BADGE{1.f, 0.8f, 0.1f, 1.f};
constexpr glm::vec4 DARK_TEXT{0.1f, 0.08f, 0.02f, 1.f};
constexpr glm::vec4 LIGHT_TEXT{0.95f, 0.96f, 1.f, 1.f};
constexpr glm::vec4 TRACK{0.3f, 0.32f, 0.4f, 1.f};
constexpr glm::vec4 CLOSE{0.85f, 0.25f, 0.22f, 1.f};

// Callers here pass one point for both anchors and a fixed size; children that fill their parent
// use createUiObject and stretch() instead.
SceneObject& element(const char* name, SceneObject& parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                     glm::vec2 position, glm::vec2 size) {
    SceneObject& object = createUiObject(name, &parent);
    RectTransform& rect = rectTransformOf(object);
    rect.setAnchorMin(anchorMin);
    rect.setAnchorMax(anchorMax);
    rect.setAnchoredPosition(position);
    rect.setSizeDelta(size);
    return object;
}

// Returns the component so that the caller can set what depends on the shape, such as cornerRadius
// or iconName.
Image& image(SceneObject& object, ImageShape shape, glm::vec4 color, bool catchesTaps) {
    auto& img = object.addComponent<Image>();
    img.shape = shape;
    img.setColor(color);
    img.raycastTarget = catchesTaps;
    return img;
}

Text& text(SceneObject& object, const std::string& value, int size, glm::vec4 color, bool bold) {
    auto& label = object.addComponent<Text>();
    label.setText(value);
    label.fontSize = size;
    label.setColor(color);
    label.bold = bold;
    // Labels never take taps; otherwise "Close" would catch the taps meant for the button image
    // beneath it.
    label.raycastTarget = false;
    return label;
}

} // namespace

AdCard& AdCard::open(float adSeconds) {
    SceneObject& root = createObject(OBJECT_NAME);
    auto& canvas = root.addComponent<Canvas>();
    canvas.sortOrder = SORT_ORDER;
    rectTransformOf(root).stretch();
    // The card must be closable in a scene that has no buttons of its own.
    if (!UiEventSystem::current()) {
        root.addComponent<UiEventSystem>();
    }

    SceneObject& backdrop = createUiObject("AdBackdrop", &root);
    rectTransformOf(backdrop).stretch();
    image(backdrop, ImageShape::Rect, BACKDROP, true);

    SceneObject& panel = element("AdPanel", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {900.f, 1300.f});
    image(panel, ImageShape::RoundedRect, PANEL, true).cornerRadius = 48.f;

    SceneObject& badge = element("AdBadge", panel, {0.f, 1.f}, {0.f, 1.f}, {130.f, -90.f}, {180.f, 100.f});
    image(badge, ImageShape::RoundedRect, BADGE, false).cornerRadius = 20.f;
    SceneObject& badgeLabel = createUiObject("Label", &badge);
    rectTransformOf(badgeLabel).stretch();
    text(badgeLabel, "Ad", 64, DARK_TEXT, true);

    SceneObject& title = element("AdTitle", panel, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -300.f}, {800.f, 120.f});
    text(title, "Rewarded video", 72, LIGHT_TEXT, true);

    SceneObject& play = element("AdPicture", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 80.f}, {320.f, 320.f});
    auto& icon = image(play, ImageShape::Icon, BADGE, false);
    icon.iconName = "play";

    SceneObject& countdown =
        element("AdCountdown", panel, {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 420.f}, {800.f, 100.f});
    Text& countdownText = text(countdown, "", 56, LIGHT_TEXT, false);

    SceneObject& track = element("AdProgress", panel, {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 330.f}, {760.f, 28.f});
    image(track, ImageShape::RoundedRect, TRACK, false).cornerRadius = 14.f;
    SceneObject& fill = createUiObject("Fill", &track);
    RectTransform& fillRect = rectTransformOf(fill);
    // Anchors and pivot sit on the track's left edge, so a growing width extends the bar to the
    // right. The vertical anchors span the track, which leaves refresh() nothing but the width to
    // change.
    fillRect.setAnchorMin({0.f, 0.f});
    fillRect.setAnchorMax({0.f, 1.f});
    fillRect.setPivot({0.f, 0.5f});
    fillRect.setSizeDelta({0.f, 0.f});
    image(fill, ImageShape::RoundedRect, BADGE, false).cornerRadius = 14.f;

    SceneObject& close =
        element(CLOSE_BUTTON_NAME, panel, {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 150.f}, {420.f, 130.f});
    image(close, ImageShape::RoundedRect, CLOSE, true).cornerRadius = 40.f;
    auto& button = close.addComponent<Button>();
    SceneObject& closeLabel = createUiObject("Label", &close);
    rectTransformOf(closeLabel).stretch();
    text(closeLabel, "Close", 60, LIGHT_TEXT, true);

    auto& card = root.addComponent<AdCard>();
    // A negative length becomes 0, and such an ad ends with its reward at the first update().
    card.adSeconds_ = std::max(0.f, adSeconds);
    card.openedAt_ = Time::realtimeAsDouble();
    card.countdownLabel = Ref<Text>(&countdownText);
    card.progressFill = Ref<RectTransform>(&fillRect);
    card.closeButton = Ref<Button>(&button);
    button.onClick.subscribe(&card, &AdCard::close);
    // Needs the length, the opening time and the references set above; it fills in the label,
    // which was created empty.
    card.refresh();
    return card;
}

// Worked out from the opening time rather than summed per frame, so uneven frames add no error.
// With a length of 5 opened at 100.0, a clock of 103.25 leaves 1.75. The subtraction is done in
// double because a large clock value would lose precision in float.
float AdCard::remainingSeconds() const {
    const double elapsed = Time::realtimeAsDouble() - openedAt_;
    return static_cast<float>(std::max(0.0, adSeconds_ - elapsed));
}

void AdCard::close() {
    finish(false);
}

void AdCard::update() {
    if (finished_) {
        return;
    }
    if (remainingSeconds() <= 0.f) {
        finish(true);
        return;
    }
    refresh();
}

void AdCard::refresh() {
    const float remaining = remainingSeconds();
    // Rounded up, so 1.75 seconds left reads as 2.
    const int seconds = static_cast<int>(std::ceil(remaining));
    // The text is rebuilt only when the whole number changes. shownSeconds_ starts at -1, which no
    // remaining time can equal, so the first call writes the label.
    if (seconds != shownSeconds_ && countdownLabel) {
        shownSeconds_ = seconds;
        countdownLabel->setText("Reward in " + std::to_string(seconds) + " s");
    }
    if (progressFill) {
        // A length of 0 counts as done, which avoids dividing by zero.
        const float done = adSeconds_ > 0.f ? 1.f - remaining / adSeconds_ : 1.f;
        // 760 is the track's width in open(), and the two must change together. With 1.75 of 5
        // seconds left, done is 0.65 and the bar is 494 wide.
        progressFill->setSizeDelta({760.f * std::clamp(done, 0.f, 1.f), 0.f});
    }
}

void AdCard::finish(bool rewarded) {
    if (finished_) {
        return;
    }
    // Set before destroy(), so that onDestroy() finds the card finished and does not report it as
    // unrewarded.
    finished_ = true;
    destroy(sceneObject());
    RewardedAdNetwork::instance().cardFinished(*this, rewarded);
}

void AdCard::onDestroy() {
    // Taken down with its scene while the ad still played: no reward.
    if (!finished_) {
        finished_ = true;
        RewardedAdNetwork::instance().cardFinished(*this, false);
    }
}

} // namespace engine
