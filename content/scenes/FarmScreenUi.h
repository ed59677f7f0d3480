#pragma once

#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace Farm {
class FarmManager;
}
namespace Ui::FarmUi {
class BuildButton;
class PlayButton;
class StatsPanel;
} // namespace Ui::FarmUi
namespace Ui::Windows {
class FarmNamePrompt;
}
namespace Ui::Windows::EggShop {
class EggShopWindow;
}
namespace Ui::Windows::Modal {
class AnimatedModalWindow;
}
namespace Ui::Wish {
class WishPanel;
}
namespace Ui {
class SoundToggleButton;
}

namespace content {

// What the farm screen's UI is made of, for the farm scene and for tests.
struct FarmScreenUi {
    engine::Ref<Ui::FarmUi::StatsPanel> stats;
    engine::Ref<Ui::FarmUi::PlayButton> playButton;
    engine::Ref<Ui::FarmUi::BuildButton> buildButton;
    engine::Ref<Ui::SoundToggleButton> soundButton;
    engine::Ref<Ui::Windows::FarmNamePrompt> namePrompt;
    engine::Ref<Ui::Wish::WishPanel> wishPanel;
    engine::Ref<Ui::Windows::EggShop::EggShopWindow> eggShop;
    engine::Ref<Ui::Windows::Modal::AnimatedModalWindow> noMoreLevels;
    // The line that tells the player a section is finished (hidden until then).
    engine::Ref<engine::Text> sectionMessage;
};

// The farm screen over the farm: the counters at the top, the sound button, the play button at
// the bottom with the build button above it, and the windows (the name prompt, the wish panel, the egg shop,
// the notice that there is no further level). The manager's prompt and wish-panel hooks open these windows.
FarmScreenUi buildFarmScreenUi(Farm::FarmManager& manager);

} // namespace content
