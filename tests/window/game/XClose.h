#pragma once

#include <string>

namespace game_window_test {

// Asks an X window to close as a window manager does when its close button is pressed (a
// WM_DELETE_WINDOW message). The test's X server has no window manager to press it. False when
// the display or the X library cannot be reached.
bool requestClose(unsigned long window);

} // namespace game_window_test
