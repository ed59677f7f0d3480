#pragma once

// Before the first scene loads, the files the game cannot do without are read once: the save
// file and the level configuration, and, when the run starts in the level scene, the save's
// current level. One that cannot be used stops the start with a engine::StartupError naming the
// file and the reason, rather than a scene that never fills. Nothing is written or moved.
void registerStartCheck(bool levelSceneFirst);

// The check itself (throws engine::StartupError); registerStartCheck runs it at start-up.
void checkStart(bool levelSceneFirst);
