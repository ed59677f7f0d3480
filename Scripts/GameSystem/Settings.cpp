/*
 * Loads the sound setting once at construction, then saves it from the change event of soundOn.
 * The store holds it as an integer under one key.
 */
#include "Scripts/GameSystem/Settings.h"

#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"

#include <exception>
#include <string>

namespace GameSystem {

Settings::Settings() {
    loadSettings();
    soundOnChanged_ = soundOn.onChange.connect(this, &Settings::processSoundOnChanged);
}

Settings::~Settings() = default;

void Settings::loadSettings() {
    // A missing entry reads as 1, so sound starts on; a stored 0 or a negative number turns it
    // off.
    soundOn.setValue(engine::SettingsStore::instance().getInt(SOUND_ON_KEY, 1) > 0);
}

void Settings::saveSettings() {
    engine::SettingsStore& store = engine::SettingsStore::instance();
    store.setInt(SOUND_ON_KEY, soundOn.value() ? 1 : 0);
    store.flush();
}

void Settings::processSoundOnChanged(Aspects::Aspect<bool>&, bool, bool) {
    try {
        saveSettings();
        // A save that works re-arms the message, so a later failure is logged again.
        saveFailureLogged_ = false;
    } catch (const std::exception& e) {
        if (!saveFailureLogged_) {
            saveFailureLogged_ = true;
            engine::log::error(std::string("cannot save the sound setting, it holds for this run only: ") +
                               e.what());
        }
    }
}

} // namespace GameSystem
