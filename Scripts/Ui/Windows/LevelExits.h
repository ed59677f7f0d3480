#pragma once

namespace Ui::Windows::Modal {
class AnimatedModalWindow;
}

// The ways out of a level that several of its windows offer.
namespace Ui::Windows::LevelExits {

// Plays the current level again, started as the farm's play button starts one: closes `from` and
// loads the level scene, which saves once it has loaded. With no eggs left a new start could not
// kick anything, so the egg shop opens over `from` instead, which stays open to be tapped again.
void replayLevel(Modal::AnimatedModalWindow& from);

// Closes `from` (resuming the game), saves the game state, so that the eggs spent in the level
// stay spent and a won level stays won, and loads the farm.
void leaveToFarm(Modal::AnimatedModalWindow& from);

} // namespace Ui::Windows::LevelExits
