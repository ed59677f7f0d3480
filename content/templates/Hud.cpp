#include "content/kit/Lookups.h"
#include "content/kit/Paths.h"
#include "content/kit/UiKit.h"
#include "content/templates/Templates.h"

#include "Scripts/Effects/FloatingText.h"
#include "Scripts/Effects/ScalePunch.h"
#include "Scripts/Effects/Sounds/SoundSource.h"
#include "Scripts/Ui/Widgets/GoalCounter.h"
#include "Scripts/Ui/Widgets/MergeInfoBlock.h"

#include "_Packages/Quillfen/DemoMode/Scripts/DemoTouchIcon.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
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

        // A tap on the plate opens the merge chain (and starts no aim).
        plate.raycastTarget = true;
        o.addComponent<engine::Button>().onClick.subscribe(&counter, &Ui::Widgets::GoalCounter::openChain);
        auto& bump = o.addComponent<Effects::ScalePunch>();
        bump.shape = Effects::ScalePunch::Shape::Bump;
        bump.amount = 0.22f;
        bump.duration = 0.3f;
        counter.bump = engine::Ref<Effects::ScalePunch>(&bump);
        auto& audio = o.addComponent<engine::AudioSource>();
        audio.setPlayOnAwake(false);
        o.addComponent<Effects::Sounds::SoundSource>();
        counter.audioSource = engine::Ref<engine::AudioSource>(&audio);
        counter.tickClip = sound("ui_click");
        counter.doneClip = sound("merge_chime");

        // A small "?" on the plate's other corner says that it opens something.
        auto& help = engine::createObject("Help", &o);
        rect(help, {0.f, 1.f}, {0.5f, 0.5f}, {16.f, -16.f}, {58.f, 58.f});
        auto& helpDisc = help.addComponent<engine::Image>();
        helpDisc.shape = engine::ImageShape::Circle;
        helpDisc.setColor({1.f, 0.96f, 0.86f, 0.9f});
        helpDisc.raycastTarget = false;
        auto& helpMark = engine::createObject("Mark", &help);
        rectOf(helpMark, {58.f, 58.f});
        auto& helpText = helpMark.addComponent<engine::Text>();
        helpText.fontSize = 44;
        helpText.bold = true;
        helpText.setColor({0.36f, 0.22f, 0.1f, 1.f});
        helpText.raycastTarget = false;
        helpText.setText("?");

        // The goal met: a green check on the plate's corner.
        auto& check = engine::createObject("Check", &o);
        rect(check, {1.f, 1.f}, {0.5f, 0.5f}, {-18.f, -18.f}, {104.f, 104.f});
        auto& disc = check.addComponent<engine::Image>();
        disc.shape = engine::ImageShape::Circle;
        disc.setColor({0.3f, 0.72f, 0.2f, 1.f});
        disc.raycastTarget = false;
        auto& tick = engine::createObject("Icon", &check);
        rectOf(tick, {70.f, 70.f});
        auto& tickImage = tick.addComponent<engine::Image>();
        tickImage.shape = engine::ImageShape::Icon;
        tickImage.iconName = "check";
        tickImage.raycastTarget = false;
        auto& pop = check.addComponent<Effects::ScalePunch>();
        pop.shape = Effects::ScalePunch::Shape::PopIn;
        pop.amount = 0.1f;
        pop.duration = 0.35f;
        counter.checkMark = engine::Ref<engine::Image>(&disc);
        counter.checkPop = engine::Ref<Effects::ScalePunch>(&pop);

        // What the goal lost when two of its animals merged on: red over the animal's picture,
        // rising a little (below the plate the merge hint and the hints' banner would cover it).
        auto& loss = engine::createObject("Loss", &o);
        rectOf(loss, {200.f, 90.f});
        auto& lossLabel = label(loss, 84, engine::TextAnchor::MiddleCenter);
        lossLabel.setColor({1.f, 0.35f, 0.25f, 1.f});
        auto& lossFloat = loss.addComponent<Effects::FloatingText>();
        lossFloat.text = engine::Ref<engine::Text>(&lossLabel);
        lossFloat.rise = 0.03f;
        lossFloat.duration = 1.8f;
        counter.lossText = engine::Ref<Effects::FloatingText>(&lossFloat);

        // The stars that fly in from merges.
        for (std::size_t i = 0; i < Ui::Widgets::GoalCounter::FLYERS; ++i) {
            auto& star = engine::createObject("Flyer", &o);
            auto& starRect = rectOf(star, {72.f, 72.f});
            auto& starImage = star.addComponent<engine::Image>();
            starImage.shape = engine::ImageShape::Icon;
            starImage.iconName = "star";
            starImage.setColor({1.f, 0.82f, 0.16f, 1.f});
            starImage.raycastTarget = false;
            counter.flyers[i] = engine::Ref<engine::RectTransform>(&starRect);
        }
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
