#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string_view>

namespace engine {
class Text;
}

namespace Ui {

// The one-line hint of how to aim and kick, in the words of what the player uses: swipes on a
// touch screen (a phone is where most play), the mouse once it is pressed, the keys once one of
// the game's keys is pressed.
class ControlsHint : public engine::Component {
public:
    static constexpr std::string_view TOUCH_TEXT = "Swipe to aim, let go to kick!";
    static constexpr std::string_view MOUSE_TEXT = "Drag to aim, let go to kick!";
    static constexpr std::string_view KEYS_TEXT = "\u2190 \u2192 to aim, Space to kick!";

    engine::Ref<engine::Text> label;

protected:
    void awake() override;
    void update() override;
    void requiredWires(engine::Wiring& wiring) const override { wiring.need("label", label); }

private:
    void say(std::string_view text);

    std::string_view shown_;
};

} // namespace Ui
