#pragma once

#include "Scripts/Aspects/Aspect.h"
#include "Scripts/GameSystem/SingletonBase.h"

#include <string_view>

namespace GameSystem {

// The sound setting, shared by the whole app and kept in the platform's settings store. Every
// change of soundOn is written to the store; its change event is how sound sources follow it.
class Settings : public SingletonBase<Settings> {
public:
    static constexpr std::string_view SOUND_ON_KEY = "soundOn";

    Aspects::Aspect<bool> soundOn{true};

    // Reads the stored setting into soundOn (1 when nothing is stored; any value above 0 is on).
    void loadSettings();
    // Writes soundOn as 1 or 0 and flushes the store. Throws when the store cannot be written.
    void saveSettings();

protected:
    // Loads before it follows soundOn, so that reading the setting never writes it back.
    Settings();
    ~Settings();

private:
    // Saves the change. A store that cannot be written (a full disk, a read-only folder) is logged
    // once and the change still reaches every sound source for this run: the store keeps the
    // value, and a later flush writes it.
    void processSoundOnChanged(Aspects::Aspect<bool>& aspect, bool oldValue, bool newValue);

    bool saveFailureLogged_ = false;
    engine::Subscription soundOnChanged_;
};

} // namespace GameSystem
