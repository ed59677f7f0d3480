#include "content/kit/Lookups.h"
#include "content/kit/Paths.h"
#include "content/kit/UiKit.h"
#include "content/templates/Templates.h"

#include "Scripts/Ui/Widgets/GoalCounter.h"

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
        rectOf(o, {150.f, 180.f});
        auto& plate = o.addComponent<engine::Image>();
        plate.shape = engine::ImageShape::RoundedRect;
        plate.cornerRadius = 32.f;
        plate.setColor({1.f, 1.f, 1.f, 0.55f});
        plate.raycastTarget = false;

        auto& previewObject = engine::createObject("Preview", &o);
        auto& previewRect = rectOf(previewObject, {120.f, 120.f});
        previewRect.setAnchoredPosition({0.f, 22.f});
        auto& preview = previewObject.addComponent<engine::PreviewWidget>();
        // Three-quarter view, the face turned towards the level's sun on the left.
        preview.objectRotation = {0.f, 210.f, 0.f};

        auto& labelObject = engine::createObject("Count", &o);
        auto& labelRect = rectOf(labelObject, {150.f, 50.f});
        labelRect.setAnchoredPosition({0.f, -62.f});
        auto& label = labelObject.addComponent<engine::Text>();
        label.fontSize = 40;
        label.bold = true;
        label.setColor({0.25f, 0.16f, 0.08f, 1.f});
        label.raycastTarget = false;

        auto& counter = o.addComponent<Ui::Widgets::GoalCounter>();
        counter.goalPreview = engine::Ref<engine::PreviewWidget>(&preview);
        counter.label = engine::Ref<engine::Text>(&label);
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
