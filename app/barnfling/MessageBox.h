#pragma once

#include <optional>
#include <string>

// Asks the player, in a dialog of the platform's own, what to do about a start that failed: true
// for going on with `startAfreshLabel`'s way (offered only when it is not empty), false for
// quitting. Nothing where the platform has none (the desktop: SDL's message box, or the game's
// window, says it). native/: none; web/: the browser's dialog.
std::optional<bool> askInPlatformDialog(const std::string& message, const std::string& startAfreshLabel);
