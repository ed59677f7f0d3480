#include "Scripts/Ui/Widgets/LevelTimer.h"

#include "Scripts/GameSystem/Events/LevelEventBus.h"
#include "Scripts/GameSystem/Level/LevelManager.h"

#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Ui::Widgets {

using GameSystem::Events::LevelEventBus;
using GameSystem::Level::LevelManager;

namespace {

int currentLevelMaxTime() {
    return LevelManager::requireInstance().getCurrentLevel().levelParams.levelMaxTime;
}

} // namespace

std::string LevelTimer::formatTimeLeft(float seconds) {
    const long long minutes = static_cast<long long>(std::floor(seconds / 60.f));
    const long long wholeSeconds = static_cast<long long>(std::floor(std::fmod(seconds, 60.f)));
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld", minutes, wholeSeconds);
    return text;
}

void LevelTimer::awake() {
    const int maxTime = currentLevelMaxTime();
    hasLimit_ = maxTime > 0;
    if (maxTime <= 0) {
        isEnabled = false;
        timerLabel->setText(INFINITY_LABEL);
    } else {
        levelTimeLeft.setValue(static_cast<float>(maxTime));
        listen(levelTimeLeft.onChange, &LevelTimer::processTimeLeftChanged);
        start();
        updateLabel();
    }
    listen(LevelEventBus::getInstance().onTimeUp, &LevelTimer::stop);
    listen(LevelEventBus::getInstance().onTimeAdded, &LevelTimer::processTimeAdded);
}

void LevelTimer::processTimeAdded(float seconds) {
    if (!hasLimit_ || seconds <= 0.f) {
        return;
    }
    // From nothing left: the step that ran out may have gone a little below zero.
    levelTimeLeft.setValue(std::max(levelTimeLeft.value(), 0.f) + seconds);
    start();
    updateLabel();
}

void LevelTimer::onDestroy() {
    // Whoever else follows the time left lets go of it with the timer.
    levelTimeLeft.detachOnChangeEvents();
}

void LevelTimer::start() {
    isEnabled = currentLevelMaxTime() > 0;
}

void LevelTimer::stop() {
    isEnabled = false;
}

void LevelTimer::fixedUpdate() {
    if (!isEnabled) {
        return;
    }
    levelTimeLeft.setValue(levelTimeLeft.value() - engine::Time::fixedDeltaTime());
    updateLabel();
}

void LevelTimer::processTimeLeftChanged(Aspects::Aspect<float>&, float, float newValue) {
    if (newValue <= 0.f) {
        // Stopped (and shown so) before anyone hears of it, although stop() is one of the
        // listeners: a listener that fails ends the raise before the rest, and the next step
        // must not raise it again.
        stop();
        updateLabel();
        LevelEventBus::getInstance().triggerTimeUp();
    }
}

void LevelTimer::updateLabel() {
    engine::Text* label = timerLabel.get();
    // The label shows whole seconds but the time left changes every step: it is formatted only
    // when what it would show changes (or someone else wrote the label since).
    const float left = levelTimeLeft.value();
    const Shown shown{left > 0.f, isEnabled, left > 0.f ? static_cast<long long>(std::floor(left / 60.f)) : 0,
                      left > 0.f ? static_cast<long long>(std::floor(std::fmod(left, 60.f))) : 0};
    if (shown_ && *shown_ == shown && label->version() == shownVersion_) {
        return;
    }
    // "∞" belongs to a level without a limit; a limit that ran out (or a timer stopped at a
    // win) shows what is left, and nothing left reads 00:00, never "no limit".
    std::string text = hasLimit_ ? formatTimeLeft(left > 0.f ? left : 0.f) : INFINITY_LABEL;
    // Rewritten only when it changes, so a renderer lays it out again once a second.
    if (text != label->text()) {
        label->setText(std::move(text));
    }
    shown_ = shown;
    shownVersion_ = label->version();
}

} // namespace Ui::Widgets
