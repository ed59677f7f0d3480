/*
 * Turns changes of the save problem into a timed notice. Its text and end time sit in one static
 * shared by all instances, so a newly loaded scene can pick up a running notice. The change
 * handler sets both, and update() derives the panel's visibility and fade from the time left.
 */
#include "Scripts/Ui/SaveNotice.h"

#include "Scripts/GameSystem/GameDataManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace Ui {
namespace {

// One notice for the whole run, whichever scene shows it.
struct Showing {
    std::string text;
    // An end time in the past, so nothing shows before the first change.
    double until = -1.0;
};

Showing& showing() {
    static Showing s;
    return s;
}

} // namespace

std::string SaveNotice::messageFor(const std::string& problem) {
    if (problem.empty()) {
        return "Your progress is saved again.";
    }
    return "Your progress cannot be saved: " + problem +
           ". You can play on; the game tries again at the next save.";
}

const std::string& SaveNotice::current() {
    static const std::string none;
    const Showing& s = showing();
    return engine::Time::realtimeAsDouble() < s.until ? s.text : none;
}

void SaveNotice::awake() {
    listen(GameSystem::GameDataManager::getInstance().saveProblem.onChange, &SaveNotice::processSaveProblem);
    // Shows a notice carried over from the previous scene, or hides the panel if none is running.
    show();
}

void SaveNotice::processSaveProblem(Aspects::Aspect<std::string>&, std::string oldValue,
                                    std::string newValue) {
    // A change from one problem to another passes this check too, so the new text replaces the old
    // and gets its full six seconds.
    if (oldValue == newValue) {
        return;
    }
    Showing& s = showing();
    s.text = messageFor(newValue);
    s.until = engine::Time::realtimeAsDouble() + SHOW_SECONDS;
    engine::log::info("Notice: " + s.text);
    show();
}

void SaveNotice::show() {
    const Showing& s = showing();
    const double left = s.until - engine::Time::realtimeAsDouble();
    panel->setActive(left > 0.0);
    if (left > 0.0 && label->text() != s.text) {
        label->setText(s.text);
    }
}

void SaveNotice::update() {
    engine::SceneObject* p = panel.get();
    const double left = showing().until - engine::Time::realtimeAsDouble();
    if (left <= 0.0) {
        if (p->activeSelf()) {
            p->setActive(false);
        }
        return;
    }
    if (!p->activeSelf()) {
        show();
    }
    // Full opacity until half a second is left, then a linear fade: 0.25 seconds left gives 0.5.
    const float alpha = static_cast<float>(std::clamp(left / 0.5, 0.0, 1.0));
    background->setRenderAlpha(alpha);
    label->setRenderAlpha(alpha);
}

} // namespace Ui
