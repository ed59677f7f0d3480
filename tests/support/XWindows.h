#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What the window tests need of the X server they run on. That server (Xvfb) has no window
// manager: windows are found by the process that made them (SDL's message box, which names no
// process, by its title), never through a window manager's activation; input goes through XTEST
// (xdotool) to the window holding the focus, which a test sets itself. Every call is bounded.
namespace testing_support {

using XWindow = unsigned long;

// Whether DISPLAY names an X server and xdotool is installed; otherwise why not.
bool haveXServerAndXdotool(std::string& why);

// Runs xdotool with `args` for at most `limit` (then it is ended); its output when it succeeded.
std::optional<std::string> xdotool(const std::string& args,
                                   std::chrono::seconds limit = std::chrono::seconds(20));

// The viewable windows whose _NET_WM_PID is `pid` (SDL sets it on every window it makes).
std::vector<XWindow> windowsOfProcess(pid_t pid);

// The viewable top-level windows titled `title` (WM_NAME), for the windows that carry no pid: SDL's
// message box is drawn by a child process of SDL's own and names no process.
std::vector<XWindow> windowsTitled(const std::string& title);

// Polls `find` every 100 ms until it gives a window, `keepGoing` says no (the process ended) or
// `timeout` has passed; `betweenPolls` runs between polls (a test that owns the window pumps its
// events there). 0 when nothing was found.
XWindow waitForWindow(const std::function<std::vector<XWindow>()>& find, std::chrono::milliseconds timeout,
                      const std::function<bool()>& keepGoing = {},
                      const std::function<void()>& betweenPolls = {});

// The server's top-level windows, one line each (id, pid, title, mapped or not), for a test's
// failure message; or why the server cannot be reached.
std::string describeWindows();

// Whether the window is there and mapped.
bool isViewable(XWindow window);

struct WindowBox {
    int x = 0, y = 0, width = 0, height = 0; // on the screen, pixels
};
std::optional<WindowBox> windowBox(XWindow window);

// Gives the keyboard focus to the window, as a window manager would on a click. False when the
// window is not viewable.
bool focusWindow(XWindow window);

// Asks an X window to close as a window manager does when its close button is pressed (a
// WM_DELETE_WINDOW message). False when the display cannot be reached.
bool requestClose(XWindow window);

} // namespace testing_support
