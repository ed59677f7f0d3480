#pragma once

// Registers the game's scenes (SceneRegistry), object templates (Templates) and start-up
// operations (AppStart) with the engine. The app calls it once, before the first scene loads;
// tests that need the game's content call it too. Calling it again must be harmless.
void registerContent();
