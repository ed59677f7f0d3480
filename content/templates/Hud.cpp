#include "content/kit/Lookups.h"
#include "content/kit/Paths.h"
#include "content/kit/UiKit.h"
#include "content/templates/Templates.h"

#include "Scripts/Ui/Widgets/GoalCounter.h"
#include "Scripts/Ui/Widgets/MergeInfoBlock.h"

#include "_Packages/Quillfen/DemoMode/Scripts/DemoTouchIcon.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PreviewWidget.h"
#include "engine/ui/RectTransform.h"

#include <memory>

namespace content {

void registerHudTemplates() {
    // One goal on the heads-up display: a round plate with the goal's animal and "reached/target".
    addTemplate(paths::GOAL_COUNTER, [](engine::SceneObject& o) {
        rectOf(o, {200.f, 230.f});
        // A dark wooden plate: the white and pale animals stand out on it, and the count reads
        // in the game's outlined label look.
        auto& plate = o.addComponent<engine::Image>();
        plate.shape = engine::ImageShape::RoundedRect;
        plate.cornerRadius = 36.f;
        plate.setColor({0.36f, 0.24f, 0.13f, 0.82f});
        plate.raycastTarget = false;

        auto& previewObject = engine::createObject("Preview", &o);
        // The preview frames the animal's bounding sphere, which leaves much room around a round
        // body: the widget reaches past the plate so the animal itself fills the plate's top.
        auto& previewRect = rectOf(previewObject, {270.f, 250.f});
        previewRect.setAnchoredPosition({0.f, 30.f});
        auto& preview = previewObject.addComponent<engine::PreviewWidget>();
        // Three-quarter view, the face turned towards the level's sun on the left.
        preview.objectRotation = {0.f, 210.f, 0.f};

        auto& labelObject = engine::createObject("Count", &o);
        auto& labelRect = rectOf(labelObject, {200.f, 56.f});
        labelRect.setAnchoredPosition({0.f, -84.f});
        auto& count = label(labelObject, 46, engine::TextAnchor::MiddleCenter);

        auto& counter = o.addComponent<Ui::Widgets::GoalCounter>();
        counter.goalPreview = engine::Ref<engine::PreviewWidget>(&preview);
        counter.label = engine::Ref<engine::Text>(&count);
    });

    // The merge hint: "animal + animal = next animal" on a plate like the goal counters'. The
    // scene picks the kind (showForLevel).
    addTemplate(paths::MERGE_HINT, [](engine::SceneObject& o) {
        rectOf(o, {560.f, 150.f});
        auto& plate = o.addComponent<engine::Image>();
        plate.shape = engine::ImageShape::RoundedRect;
        plate.cornerRadius = 36.f;
        plate.setColor({0.36f, 0.24f, 0.13f, 0.82f});
        plate.raycastTarget = false;
        const auto preview = [&](const char* name, float x) -> engine::PreviewWidget& {
            auto& p = engine::createObject(name, &o);
            // Wider than its share of the plate: the animal's bounding sphere leaves room around it.
            rectOf(p, {220.f, 200.f}).setAnchoredPosition({x, 0.f});
            auto& widget = p.addComponent<engine::PreviewWidget>();
            widget.objectRotation = {0.f, 210.f, 0.f};
            return widget;
        };
        const auto sign = [&](const char* name, const char* text, float x) {
            auto& s = engine::createObject(name, &o);
            rectOf(s, {70.f, 100.f}).setAnchoredPosition({x, 0.f});
            label(s, 64, engine::TextAnchor::MiddleCenter).setText(text);
        };
        auto& hint = o.addComponent<Ui::Widgets::MergeInfoBlock>();
        hint.left = engine::Ref<engine::PreviewWidget>(&preview("Left", -195.f));
        sign("Plus", "+", -97.f);
        hint.right = engine::Ref<engine::PreviewWidget>(&preview("Right", 0.f));
        sign("Equals", "=", 97.f);
        hint.result = engine::Ref<engine::PreviewWidget>(&preview("Result", 195.f));
        // The previews have no background image to tint.
        hint.itemBackgroundColor = engine::Color32(255, 255, 255, 255);
    });

    // The demo overlay's touch icon; the overlay sets its picture per gesture.
    addTemplate(paths::DEMO_TOUCH_ICON, [](engine::SceneObject& o) {
        rectOf(o, {140.f, 140.f});
        auto& image = o.addComponent<engine::Image>();
        image.shape = engine::ImageShape::Sprite;
        image.sprite = "finger";
        image.setColor({1.f, 1.f, 1.f, 0.6f});
        image.raycastTarget = false;
        o.addComponent<Quillfen::DemoMode::Scripts::DemoTouchIcon>();
    });
}

} // namespace content
