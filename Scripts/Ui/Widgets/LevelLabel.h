#pragma once

#include "engine/core/Component.h"

namespace Ui::Widgets {

// Writes "Level N" for the level being played into the text label on its own scene object.
class LevelLabel : public engine::Component {
protected:
    void awake() override;
};

} // namespace Ui::Widgets
