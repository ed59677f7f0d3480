#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace Ui {

// The sound button: flips the sound setting and shows the image of the state it is in.
class SoundToggleButton : public engine::Component {
public:
    engine::Ref<engine::SceneObject> soundOnImage;
    engine::Ref<engine::SceneObject> soundOffImage;

    // The button's tap.
    void toggle();
    void activateImages(bool soundOn);

protected:
    void awake() override;
    void requiredWires(engine::Wiring& wiring) const override {
        wiring.need("soundOnImage", soundOnImage);
        wiring.need("soundOffImage", soundOffImage);
    }
};

} // namespace Ui
