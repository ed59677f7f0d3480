#pragma once

#include <optional>
#include <string>

// Asks the player, in the platform's own message box, what to do about a start that failed: true
// for going on with `startAfreshLabel`'s way (offered only when it is not empty), false for quitting.
// Nothing when the platform has no box to show (the game's window then says it).
// native/: SDL's message box; web/: the browser's dialog.
std::optional<bool> askInMessageBox(const std::string& message, const std::string& startAfreshLabel);
