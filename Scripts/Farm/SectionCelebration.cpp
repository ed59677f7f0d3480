/*
 * Turns a section-complete event into a burst, a jingle and a timed message. It remembers the last
 * activated item to tell a section just finished from one merely announced, and keeps the names
 * already celebrated. When no incomplete section remains, the message changes and a second, wider
 * burst follows after a delay. Both bursts share one particle system, so its radius is set before
 * each play.
 */
#include "Scripts/Farm/SectionCelebration.h"

#include "Scripts/Farm/FarmManager.h"
#include "Scripts/Farm/FarmSection.h"
#include "Scripts/Farm/FarmSectionItem.h"
#include "Scripts/GameSystem/Events/FarmEventBus.h"
#include "Scripts/GameSystem/ExecuteAfterDelay.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace Farm {

std::string SectionCelebration::messageFor(const FarmSection& section) {
    return FarmSectionItem::displayNameOf(section.sectionName) + " complete!";
}

bool SectionCelebration::hasCelebrated(const std::string& sectionName) const {
    return std::find(celebrated_.begin(), celebrated_.end(), sectionName) != celebrated_.end();
}

void SectionCelebration::awake() {
    auto& bus = GameSystem::Events::FarmEventBus::getInstance();
    // Listens in awake, while the sections listen in start: the item has to be recorded before a
    // section's re-check raises its completion.
    listen(bus.onItemActivated, &SectionCelebration::processItemActivated);
    listen(bus.onSectionComplete, &SectionCelebration::processSectionComplete);
}

void SectionCelebration::processItemActivated(FarmSectionItem& item) {
    lastActivated_ = engine::Ref<FarmSectionItem>(&item);
}

void SectionCelebration::processSectionComplete(FarmSection& section) {
    const FarmSectionItem* finisher = lastActivated_.get();
    // The finishing item must be a direct child of the section's object; an announcement caused by
    // an item elsewhere is ignored.
    if (!finisher || finisher->sceneObject().parent() != &section.sceneObject() ||
        hasCelebrated(section.sectionName)) {
        return;
    }
    celebrated_.push_back(section.sectionName);
    // A negative radius means not read yet. It has to be saved before celebrateWholeFarm
    // overwrites the burst's own value.
    if (sectionRadius_ < 0.f) {
        sectionRadius_ = burst->shapeRadius;
    }
    burst->shapeRadius = sectionRadius_;
    burst->transform().setPosition(section.transform().position() + glm::vec3(0.f, burstHeight, 0.f));
    burst->play();
    if (jingle) {
        source->playOneShot(jingle);
    }
    const FarmManager* manager = FarmManager::getInstance();
    // FarmSection sets isComplete before raising the event, so the section just finished already
    // reads as complete here.
    const bool farmFinished = manager && !manager->getFirstIncompleteSection();
    showMessage(farmFinished ? farmFinishedText : messageFor(section),
                farmFinished ? farmFinishedSeconds : messageSeconds);
    if (farmFinished) {
        // The component may be gone when the delay ends, so the callback holds a Ref and checks
        // it.
        startRoutine(GameSystem::executeAfterDelay(
            wholeFarmDelay,
            [self = engine::Ref<SectionCelebration>(this)] {
                if (SectionCelebration* celebration = self.get()) {
                    celebration->celebrateWholeFarm();
                }
            },
            GameSystem::DelayClock::GameTime));
    }
}

void SectionCelebration::celebrateWholeFarm() {
    if (sectionRadius_ < 0.f) {
        sectionRadius_ = burst->shapeRadius;
    }
    burst->transform().setPosition(farmMiddle);
    burst->shapeRadius = wholeFarmRadius;
    burst->play();
    if (jingle) {
        source->playOneShot(jingle);
    }
}

void SectionCelebration::showMessage(const std::string& text, float seconds) {
    message->setText(text);
    message->sceneObject().setActive(true);
    // If message 1 is due to hide at 2.5 seconds and message 2 appears at 1, the first timer finds
    // shown_ at 2 and leaves the newer text up.
    const int number = ++shown_;
    startRoutine(GameSystem::executeAfterDelay(
        seconds,
        [self = engine::Ref<SectionCelebration>(this), number] {
            SectionCelebration* celebration = self.get();
            if (celebration && celebration->shown_ == number) {
                celebration->message->sceneObject().setActive(false);
            }
        },
        GameSystem::DelayClock::RealTime));
}

} // namespace Farm
