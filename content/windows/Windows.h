#pragma once

namespace engine {
class Canvas;
class RectTransform;
class SceneObject;
} // namespace engine

namespace GameItems {
class LauncherController;
}

namespace Ui::Windows::EggShop {
class EggShopWindow;
}

// The game's windows, built in code as the editor would have laid them out.
namespace content::windows {

// The egg shop's row template ("UI/EggShopItem"); registerContent() calls it.
void registerWindowTemplates();

// The egg shop as a window under `underlay` (the one buildWindowLayer gave the screen). The
// purchase particles fly to `animationTarget` (the screen's egg counter, say); without one they
// fly to the shop's own coin counter.
Ui::Windows::EggShop::EggShopWindow& buildEggShopWindow(engine::SceneObject& underlay,
                                                        engine::RectTransform* animationTarget);

// The level scene's windows, the window manager that opens them, and the exit button on `hud`.
// `eggCounter` is where bought eggs fly to.
void buildLevelWindows(engine::SceneObject& hud, GameItems::LauncherController& launcher,
                       engine::RectTransform* eggCounter);

} // namespace content::windows
