/*
 * Builds the hidden panel for save notices and wraps scene builders so that the scenes they make
 * get one too. The canvas root holds the Ui::SaveNotice component, which is handed references to
 * the panel, its background and its label, so those are built before it is wired. The wrapper runs
 * the given builder first and adds the notice last.
 */
#include "content/kit/SaveNoticeUi.h"

#include "content/kit/UiKit.h"

#include "Scripts/Ui/SaveNotice.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <utility>

namespace content {
namespace {

// Above the windows (10) and the ad card (30000).
constexpr int SAVE_NOTICE_SORT_ORDER = 40000;

} // namespace

void addSaveNotice() {
    engine::SceneObject& root = object("SaveNotice");
    root.addComponent<engine::Canvas>().sortOrder = SAVE_NOTICE_SORT_ORDER;
    engine::rectTransformOf(root).stretch();

    // Below the heads-up bar, where it covers neither the counters nor the field's lower half.
    engine::SceneObject& panel = engine::createUiObject("SaveNoticePanel", &root);
    engine::RectTransform& placed = engine::rectTransformOf(panel);
    placed.setAnchorMin({0.5f, 1.f});
    placed.setAnchorMax({0.5f, 1.f});
    placed.setPivot({0.5f, 1.f});
    // Anchors and pivot share the top centre, so the panel's top edge lies 330 units below the
    // canvas top and its bottom edge at 330 + 270 = 600.
    placed.setAnchoredPosition({0.f, -330.f});
    placed.setSizeDelta({960.f, 270.f});
    auto& background = panel.addComponent<engine::Image>();
    background.shape = engine::ImageShape::RoundedRect;
    background.cornerRadius = 36.f;
    background.setColor({0.16f, 0.1f, 0.05f, 0.9f});
    background.raycastTarget = false;

    engine::SceneObject& text = engine::createUiObject("SaveNoticeLabel", &panel);
    engine::rectTransformOf(text).stretch({40.f, 20.f}, {-40.f, -20.f});
    engine::Text& label = content::label(text, 42, engine::TextAnchor::MiddleCenter);

    auto& notice = root.addComponent<Ui::SaveNotice>();
    notice.panel = engine::Ref<engine::SceneObject>(&panel);
    notice.background = engine::Ref<engine::Image>(&background);
    notice.label = engine::Ref<engine::Text>(&label);
    // Only the panel starts switched off; the root that carries the notice component stays active.
    panel.setActive(false);
}

engine::SceneRegistry::Builder withSaveNotice(engine::SceneRegistry::Builder builder) {
    // The closure owns the moved builder, so it does not depend on the caller's object.
    return [builder = std::move(builder)](engine::Scene& scene) {
        builder(scene);
        addSaveNotice();
    };
}

} // namespace content
