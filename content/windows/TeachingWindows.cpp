#include "content/windows/TeachingWindows.h"

#include "content/kit/Lookups.h"
#include "content/kit/UiKit.h"
#include "content/windows/WindowKit.h"

#include "Scripts/Effects/ScalePunch.h"
#include "Scripts/Ui/DefaultButton.h"
#include "Scripts/Ui/MergeChainWindow.h"
#include "Scripts/Ui/ObstacleHints.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PreviewWidget.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenShapeSwitch.h"

namespace content::windows {

namespace {

const engine::Color CELL{0.98f, 0.86f, 0.62f, 1.f};
const engine::Color GOAL_GOLD{1.f, 0.78f, 0.15f, 1.f};

} // namespace

Ui::MergeChainWindow& buildMergeChainWindow(engine::SceneObject& underlay) {
    engine::SceneObject& window = windowObject("MergeChainWindow", underlay);
    const glm::vec2 size{980.f, 1300.f};
    engine::SceneObject& body = panel(window, size, "Merge chain");
    bodyText(body, "Message", "Two of a kind make the next kind", {0.f, 460.f}, {900.f, 80.f}, 48);
    auto& chain = window.addComponent<Ui::MergeChainWindow>();

    // Egg to cow in two rows of four, read like a line of text, an arrow before each next kind.
    constexpr float CELL_SIZE = 190.f;
    constexpr float STEP = 228.f;
    for (int k = 0; k < Ui::MergeChainWindow::KINDS; ++k) {
        const int row = k / 4;
        const int column = k % 4;
        const glm::vec2 at{(static_cast<float>(column) - 1.5f) * STEP,
                           230.f - static_cast<float>(row) * 320.f};
        engine::SceneObject& cell =
            object(Ui::MergeChainWindow::kindName(static_cast<GameSystem::MergeObjectLevel>(k)), &body);
        rect(cell, {0.5f, 0.5f}, {0.5f, 0.5f}, at, {CELL_SIZE, CELL_SIZE});

        // The goal's ring, behind the plate; only the marked kind shows it.
        engine::SceneObject& mark = object("Goal", &cell);
        rect(mark, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, -14.f}, {CELL_SIZE + 26.f, CELL_SIZE + 70.f});
        auto& ring = mark.addComponent<engine::Image>();
        ring.shape = engine::ImageShape::RoundedRect;
        ring.cornerRadius = 50.f;
        ring.setColor(GOAL_GOLD.vec4());
        ring.raycastTarget = false;
        mark.setActive(false);
        chain.marks[static_cast<std::size_t>(k)] = mark.ref();

        auto& plate = cell.addComponent<engine::Image>();
        plate.shape = engine::ImageShape::Circle;
        plate.setColor(CELL.vec4());
        plate.raycastTarget = false;
        engine::SceneObject& previewObject = object("Preview", &cell);
        rect(previewObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 6.f}, {CELL_SIZE * 1.25f, CELL_SIZE * 1.25f});
        auto& preview = previewObject.addComponent<engine::PreviewWidget>();
        preview.objectRotation = {0.f, 210.f, 0.f};
        chain.previews[static_cast<std::size_t>(k)] = engine::Ref<engine::PreviewWidget>(&preview);
        bodyText(cell, "Name", Ui::MergeChainWindow::kindName(static_cast<GameSystem::MergeObjectLevel>(k)),
                 {0.f, -CELL_SIZE / 2.f - 26.f}, {STEP, 50.f}, 34);
        if (column > 0) {
            icon(body, "arrow_right", {at.x - STEP / 2.f, at.y}, 48.f, TEXT_BROWN);
        }
    }
    // The second row goes on from the end of the first.
    icon(body, "arrow_right", {-1.5f * STEP - STEP / 2.f + 10.f, 230.f - 320.f}, 48.f, TEXT_BROWN);

    chain.caption =
        engine::Ref<engine::Text>(&bodyText(body, "Caption", "", {0.f, -280.f}, {920.f, 70.f}, 40));
    // The rule that makes the puzzle, in the same words as the hint the first time it bites.
    bodyText(body, "GoalRule", Ui::ObstacleHints::GOAL_RULE_HINT, {0.f, -380.f}, {900.f, 96.f}, 40);

    engine::Button& ok =
        bigButton(body, "ChainOkButton", "Got it", "check", BUTTON_GREEN, {-200.f, -520.f}, {420.f, 140.f});
    ok.onClick.subscribe(&chain, &Ui::MergeChainWindow::hide);
    ok.sceneObject().addComponent<Ui::DefaultButton>(); // Enter
    engine::Button& motion = bigButton(body, "MotionButton", "Motion: full", nullptr, BUTTON_BLUE,
                                       {230.f, -520.f}, {400.f, 140.f});
    motion.onClick.subscribe(&chain, &Ui::MergeChainWindow::toggleMotion);
    // The button's own label is the one that says the setting.
    for (engine::Text* text : motion.sceneObject().getComponentsInChildren<engine::Text>(true)) {
        chain.motionLabel = engine::Ref<engine::Text>(text);
        text->fontSize = 40;
    }
    return chain;
}

Ui::ObstacleHints& buildObstacleHints(engine::SceneObject& hud, engine::SceneObject* tutorial, float top,
                                      float wideTop, float wideAspect) {
    engine::SceneObject& root = object("ObstacleHints", &hud);
    rect(root, {0.5f, 0.f}, {0.5f, 0.5f}, {0.f, 0.f}, {10.f, 10.f});
    auto& hints = root.addComponent<Ui::ObstacleHints>();

    // A dark plate across the top of the field, under the heads-up bar, clear of the aiming line's
    // usual path (in a wide window, in the empty column right of the field); it lets touches
    // through, so a swipe that starts on it still aims.
    engine::SceneObject& banner = object("Banner", &hud);
    auto& bannerRect = engine::rectTransformOf(banner);
    auto& plate = banner.addComponent<engine::Image>();
    plate.shape = engine::ImageShape::RoundedRect;
    plate.cornerRadius = 48.f;
    plate.setColor({0.16f, 0.1f, 0.05f, 0.86f});
    plate.raycastTarget = false;
    engine::SceneObject& pictureObject = object("Picture", &banner);
    rect(pictureObject, {0.f, 0.5f}, {0.5f, 0.5f}, {120.f, 0.f}, {170.f, 170.f});
    auto& picture = pictureObject.addComponent<engine::PreviewWidget>();
    // Seen from above and a little from the front, as on the field.
    picture.objectRotation = {65.f, 20.f, 0.f};
    engine::SceneObject& line = object("Text", &banner);
    auto& lineRect = engine::rectTransformOf(line);
    auto& text = label(line, 36, engine::TextAnchor::MiddleCenter);

    // The banner follows the window's shape, as the goal counters do.
    auto& shape = root.addComponent<engine::ScreenShapeSwitch>();
    shape.wideAspect = wideAspect;
    shape.apply = [bannerRef = engine::Ref<engine::RectTransform>(&bannerRect),
                   lineRef = engine::Ref<engine::RectTransform>(&lineRect), top, wideTop](bool wide) {
        engine::RectTransform* b = bannerRef.get();
        engine::RectTransform* l = lineRef.get();
        if (!b || !l) {
            return;
        }
        const glm::vec2 corner = wide ? glm::vec2(1.f, 1.f) : glm::vec2(0.5f, 1.f);
        const glm::vec2 size = wide ? glm::vec2(640.f, 230.f) : glm::vec2(1000.f, 150.f);
        b->setAnchorMin(corner);
        b->setAnchorMax(corner);
        b->setPivot(corner);
        b->setAnchoredPosition({wide ? -40.f : 0.f, wide ? -wideTop : -top});
        b->setSizeDelta(size);
        // Right of the picture; two lines where the column is narrow.
        l->setAnchorMin({1.f, 0.5f});
        l->setAnchorMax({1.f, 0.5f});
        l->setPivot({1.f, 0.5f});
        l->setAnchoredPosition({-30.f, 0.f});
        l->setSizeDelta({size.x - 250.f, size.y - 20.f});
    };
    shape.reapply();
    auto& pop = banner.addComponent<Effects::ScalePunch>();
    pop.shape = Effects::ScalePunch::Shape::PopIn;
    pop.amount = 0.6f;
    pop.duration = 0.35f;

    hints.banner = banner.ref();
    hints.text = engine::Ref<engine::Text>(&text);
    hints.preview = engine::Ref<engine::PreviewWidget>(&picture);
    if (tutorial) {
        hints.waitFor = tutorial->ref();
    }
    hints.pictureOf = [](GameSystem::ObstacleObjects kind) { return templateAt(obstacleTemplatePath(kind)); };
    hints.animalPictureOf = [](GameSystem::MergeObjectLevel kind) {
        return templateAt(animalTemplatePath(kind));
    };
    return hints;
}

} // namespace content::windows
