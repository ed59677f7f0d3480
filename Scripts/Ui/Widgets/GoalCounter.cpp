/*
 * Shows one goal's progress as a label, a preview and a check mark. A counter event updates the
 * numbers and the label at once, while the bump, the sound and the check of a gain wait for an
 * icon to fly from the merge to this counter. launchFlight() starts that flight, update() moves it
 * and land() ends it; when no flight can start, land() runs straight away. A loss has no flight
 * and shows its feedback at once.
 */
#include "Scripts/Ui/Widgets/GoalCounter.h"

#include "Scripts/Effects/FloatingText.h"
#include "Scripts/Effects/ScalePunch.h"
#include "Scripts/GameItems/MergeObject.h"
#include "Scripts/GameSystem/Events/LevelEventBus.h"
#include "Scripts/MergeObjectProvider.h"
#include "Scripts/Ui/MergeChainWindow.h"
#include "Scripts/Ui/ReducedMotion.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <string>

namespace Ui::Widgets {

void GoalCounter::awake() {
    listen(GameSystem::Events::LevelEventBus::getInstance().onCounterUpdate, &GoalCounter::counterUpdate);
    ownRect_ = engine::Ref<engine::RectTransform>(getComponent<engine::RectTransform>());
    for (const auto& flyer : flyers) {
        if (engine::RectTransform* rect = flyer.get()) {
            rect->sceneObject().setActive(false);
        }
    }
    if (engine::Image* check = checkMark.get()) {
        check->sceneObject().setActive(false);
    }
}

void GoalCounter::initialize(GameSystem::MergeObjectLevel level, int expectedCount, int actualCount) {
    targetMergeLevel = level;
    targetCount = expectedCount;
    // The same floor of 0 is not applied in counterUpdate(), which takes the event's count as it
    // comes.
    currentCount = std::max(0, actualCount);
    std::shared_ptr<engine::ObjectTemplate> animal =
        MergeObjectProvider::requireInstance().getObjectPrefabOfLevel(level);
    // Animals in play tag themselves "MergeObject" when they are made, so this only marks the preview.
    animal->tag = "UIObject";
    goalPreview->setObject(animal);
    goalPreview->renderNow();
    updateLabel();
}

void GoalCounter::counterUpdate(GameSystem::MergeObjectLevel level, GameSystem::Counter counter) {
    // Both values are worked out before currentCount is overwritten below. A fall from 3 to 1
    // gives a loss of 2, shown as the number 2 behind a minus sign; a rise makes lost negative and
    // skips that block.
    const bool counted = level == targetMergeLevel && counter.actualCount > currentCount;
    const int lost = level == targetMergeLevel ? currentCount - counter.actualCount : 0;
    if (lost > 0) {
        if (Effects::FloatingText* loss = lossText.get()) {
            const engine::RectTransform* own = ownRect_.get();
            loss->play(own ? own->pivotScreenPosition() : glm::vec2(0.f), "\u2212" + std::to_string(lost));
        }
        if (Effects::ScalePunch* punch = bump.get()) {
            punch->play();
        }
    }
    if (level == targetMergeLevel) {
        targetCount = counter.expectedCount;
        currentCount = counter.actualCount;
    }
    updateLabel();
    // A gain with no flight lands here, so that it still gets its sound and check mark.
    if (counted && !launchFlight()) {
        land();
    } else if (!counted && checkShown_ != isMet()) {
        // Counted down (two of the goal's kind merged on) or changed otherwise: no star to wait for.
        showCheck(false);
    }
}

void GoalCounter::updateLabel() {
    label->setText(std::to_string(currentCount) + "/" + std::to_string(targetCount));
}

int GoalCounter::flightsInAir() const {
    return static_cast<int>(
        std::count_if(flights_.begin(), flights_.end(), [](const Flight& f) { return f.active; }));
}

// Returns false when motion is reduced, there is no camera or every flyer is missing or busy; the
// caller then lands the gain itself.
bool GoalCounter::launchFlight() {
    if (ReducedMotion::isOn()) {
        return false;
    }
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        return false;
    }
    for (std::size_t i = 0; i < FLYERS; ++i) {
        engine::RectTransform* rect = flyers[i].get();
        if (!rect || flights_[i].active) {
            continue;
        }
        const glm::vec3 screen = camera->worldToScreenPoint(GameItems::MergeObject::lastMergePoint());
        // The start is fixed in screen pixels at launch, so a later camera move does not shift it;
        // the target is read afresh each frame in update().
        flights_[i] = {glm::vec2(screen.x, screen.y), 0.f, true};
        rect->sceneObject().setActive(true);
        rect->setPivotScreenPosition(flights_[i].from);
        return true;
    }
    return false;
}

void GoalCounter::update() {
    const engine::RectTransform* own = ownRect_.get();
    if (!own) {
        return;
    }
    for (std::size_t i = 0; i < FLYERS; ++i) {
        Flight& flight = flights_[i];
        engine::RectTransform* rect = flyers[i].get();
        if (!flight.active || !rect) {
            continue;
        }
        flight.elapsed += engine::Time::deltaTime();
        // Capped at 1 so that the last step ends exactly on the counter, even after a long frame.
        const float t = std::min(1.f, flight.elapsed / flightSeconds);
        const glm::vec2 to = own->pivotScreenPosition();
        // Out of the merge in an arc that leans sideways, faster towards the end.
        const float eased = t * t * (3.f - 2.f * t);
        const glm::vec2 straight = flight.from + (to - flight.from) * eased;
        // The way to the target turned by a quarter, with the same length, so the bow grows with
        // the distance.
        const glm::vec2 side(-(to - flight.from).y, (to - flight.from).x);
        // 4t(1 - t) is 0 at both ends and 1 halfway, so a flight of 500 pixels bows out by 90 at
        // its middle and still meets the target.
        rect->setPivotScreenPosition(straight + side * (0.18f * 4.f * t * (1.f - t)));
        // The same curve swells the icon to 1.6 times its size halfway and back to 1 on landing.
        rect->transform().setLocalScale(
            glm::vec3(1.f + 0.6f * 4.f * t * (1.f - t), 1.f + 0.6f * 4.f * t * (1.f - t), 1.f));
        if (t >= 1.f) {
            flight.active = false;
            rect->sceneObject().setActive(false);
            land();
        }
    }
}

void GoalCounter::land() {
    if (Effects::ScalePunch* punch = bump.get()) {
        punch->play();
    }
    engine::AudioSource* source = audioSource.get();
    // Read before showCheck() updates checkShown_, so the done clip marks the change to met. If
    // two icons are in the air by then, the first to land plays it and the second plays the tick.
    const bool metNow = isMet() && !checkShown_;
    if (source && source->enabled()) {
        const engine::AudioClipPtr& clip = metNow && doneClip ? doneClip : tickClip;
        if (clip) {
            source->playOneShot(clip);
        }
    }
    if (checkShown_ != isMet()) {
        showCheck(true);
    }
}

void GoalCounter::showCheck(bool withPop) {
    // Recorded even without a check image; otherwise land() would take each later landing for the
    // one that met the goal.
    checkShown_ = isMet();
    engine::Image* check = checkMark.get();
    if (!check) {
        return;
    }
    check->sceneObject().setActive(checkShown_);
    if (checkShown_ && withPop) {
        if (Effects::ScalePunch* pop = checkPop.get()) {
            pop->play();
        }
    }
}

void GoalCounter::openChain() {
    // The window is looked up at the tap; if there is none, the tap does nothing.
    if (MergeChainWindow* chain = engine::findObjectOfType<MergeChainWindow>(true)) {
        chain->showForGoal(targetMergeLevel);
    }
}

} // namespace Ui::Widgets
