#pragma once

#include <string>

// Before the first scene loads, the files the game cannot do without are read once: the save
// file and the level configuration, and, when the run starts in the level scene, the save's
// current level. One that cannot be used stops the start with a engine::StartupError naming the
// file and the reason, rather than a scene that never fills. Nothing is written or moved, unless
// the player chooses to start a new game over a damaged save: that is then put aside.
void registerStartCheck(bool levelSceneFirst);

// The check itself (throws engine::StartupError); registerStartCheck runs it at start-up.
void checkStart(bool levelSceneFirst);

// Moves the file (or whatever is there) to `path` + "." + why + "-" + the local date and time,
// never over another file; returns the new path. engine::FileError when it cannot be moved.
// `what` names the file in the log line ("The saved game").
std::string putAside(const std::string& path, const std::string& why,
                     const std::string& what = "The saved game");

// The data folder: it must be there (or be made), be writable, and be used by no other copy of
// the game, whose saves would undo this one's. The lock it takes is held until the process ends
// (the system drops it then, also after a crash or a kill). Throws engine::StartupError with the
// reason; run again (a start afresh) it keeps the lock it has.
void checkDataFolder();

// Registers checkDataFolder as the first thing before the first scene, ahead of anything that
// reads or writes the data folder.
void registerDataFolderCheck();

// The lock file in the data folder.
inline constexpr const char* DATA_FOLDER_LOCK = "barnfling.lock";

// The font of every label: without it the game would show screens with no words at all, so a
// start without it stops with the reason (engine::StartupError). Logs the font it found.
void checkFonts();
void registerFontCheck();
