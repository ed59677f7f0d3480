/*
 * Flips the sound setting on a tap and reads the value back to switch the two images, so one is
 * active and the other not from awake on.
 */
#include "Scripts/Ui/SoundToggleButton.h"

#include "Scripts/GameSystem/Settings.h"

namespace Ui {

void SoundToggleButton::awake() {
    activateImages(GameSystem::Settings::getInstance().soundOn.value());
}

void SoundToggleButton::toggle() {
    Aspects::Aspect<bool>& soundOn = GameSystem::Settings::getInstance().soundOn;
    soundOn.setValue(!soundOn.value());
    activateImages(soundOn.value());
}

void SoundToggleButton::activateImages(bool soundOn) {
    soundOnImage->setActive(soundOn);
    soundOffImage->setActive(!soundOn);
}

} // namespace Ui
