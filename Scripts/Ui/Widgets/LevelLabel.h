#pragma once

#include "engine/core/Component.h"

#include <string>

namespace Ui::Widgets {

// Writes "Level N" for the level being played into the text label on its own scene object.
class LevelLabel : public engine::Component {
public:
    // What a player reads for a level: counted from 1, while the save, the level file, the log
    // and the analytics count from 0 ("Level 1" for level number 0).
    static std::string levelTitle(int levelNumber);
    // The title while the day's daily level is played.
    static constexpr const char* DAILY_TITLE = "Daily level";

protected:
    void awake() override;
};

} // namespace Ui::Widgets
