/*
 * Keeps the setting as a number in the settings store, where a value above zero means on, and
 * flushes the store with the change.
 */
#include "Scripts/Ui/ReducedMotion.h"

#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"

#include <exception>
#include <string>

namespace Ui {

bool ReducedMotion::isOn() {
    return engine::SettingsStore::instance().getInt(KEY, 0) > 0;
}

void ReducedMotion::set(bool on) {
    engine::SettingsStore& store = engine::SettingsStore::instance();
    store.setInt(KEY, on ? 1 : 0);
    // Catching the failure here lets the caller carry on after a failed write.
    try {
        store.flush();
    } catch (const std::exception& e) {
        engine::log::error(std::string("cannot save the motion setting, it holds for this run only: ") +
                           e.what());
    }
}

} // namespace Ui
