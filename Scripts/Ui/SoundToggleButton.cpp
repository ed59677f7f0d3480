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
    if (engine::SceneObject* image = soundOnImage.get()) {
        image->setActive(soundOn);
    }
    if (engine::SceneObject* image = soundOffImage.get()) {
        image->setActive(!soundOn);
    }
}

} // namespace Ui
