#pragma once

namespace engine {
class SceneObject;
}

namespace Ui {
class MergeChainWindow;
class ObstacleHints;
} // namespace Ui

// What teaches the level's player beyond the first level's swipe hint: the merge chain window
// that a goal counter's tap opens, and the one-line obstacle hints.
namespace content::windows {

// The merge chain window under `underlay` (the one buildWindowLayer gave the level's windows).
Ui::MergeChainWindow& buildMergeChainWindow(engine::SceneObject& underlay);

// The obstacle hints' banner on the heads-up display `hud`, `top` canvas units below its top edge
// over the field, or `wideTop` right of the field in a window of `wideAspect` or wider (it follows
// the window's shape); the hints wait for `tutorial` (may be null).
Ui::ObstacleHints& buildObstacleHints(engine::SceneObject& hud, engine::SceneObject* tutorial, float top,
                                      float wideTop, float wideAspect);

} // namespace content::windows
