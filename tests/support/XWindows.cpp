#include "tests/support/XWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <type_traits>

namespace testing_support {

namespace {

// The X library, opened at run time: the test programs link no X library of their own (SDL opens
// the same one when it starts its X11 driver).
struct Xlib {
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    Window (*defaultRootWindow)(Display*) = nullptr;
    Status (*queryTree)(Display*, Window, Window*, Window*, Window**, unsigned int*) = nullptr;
    int (*free)(void*) = nullptr;
    Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
    int (*getWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                             unsigned long*, unsigned char**) = nullptr;
    Status (*getWindowAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
    Bool (*translateCoordinates)(Display*, Window, Window, int, int, int*, int*, Window*) = nullptr;
    Status (*sendEvent)(Display*, Window, Bool, long, XEvent*) = nullptr;
    int (*setInputFocus)(Display*, Window, int, Time) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    XErrorHandler (*setErrorHandler)(XErrorHandler) = nullptr;
    bool ok = false;

    static const Xlib& get() {
        static const Xlib lib = [] {
            Xlib x;
            void* so = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
            if (!so) {
                return x;
            }
            const auto load = [so](auto& fn, const char* name) {
                fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(so, name));
                return fn != nullptr;
            };
            x.ok = load(x.openDisplay, "XOpenDisplay") && load(x.closeDisplay, "XCloseDisplay") &&
                   load(x.defaultRootWindow, "XDefaultRootWindow") && load(x.queryTree, "XQueryTree") &&
                   load(x.free, "XFree") && load(x.internAtom, "XInternAtom") &&
                   load(x.getWindowProperty, "XGetWindowProperty") &&
                   load(x.getWindowAttributes, "XGetWindowAttributes") &&

                   load(x.translateCoordinates, "XTranslateCoordinates") && load(x.sendEvent, "XSendEvent") &&
                   load(x.setInputFocus, "XSetInputFocus") && load(x.sync, "XSync") &&
                   load(x.setErrorHandler, "XSetErrorHandler");
            return x; // the library stays open for the rest of the run
        }();
        return lib;
    }
};

// Windows come and go while they are looked at (a dialog closing): the X errors that gives are
// expected, and the default handler would end the test program on them.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

// A connection of its own for one look at the server, with X errors ignored meanwhile.
class Connection {
public:
    // A busy server refuses new clients for a moment (its queue of connections is full): tried
    // again for up to 5 s.
    Connection() : x_(Xlib::get()) {
        for (int attempt = 0; x_.ok && attempt < 50 && !display_; ++attempt) {
            if (attempt > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            display_ = x_.openDisplay(nullptr);
        }
        if (display_) {
            previous_ = x_.setErrorHandler(&ignoreXError);
        }
    }
    ~Connection() {
        if (display_) {
            x_.sync(display_, False); // errors of this connection arrive while they are still ignored
            x_.closeDisplay(display_);
            x_.setErrorHandler(previous_);
        }
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    explicit operator bool() const { return display_ != nullptr; }
    const Xlib& x() const { return x_; }
    Display* display() const { return display_; }

    bool viewable(Window w) const {
        XWindowAttributes a{};
        return x_.getWindowAttributes(display_, w, &a) && a.map_state == IsViewable;
    }
    std::vector<Window> children(Window w) const {
        Window root = 0, parent = 0;
        Window* kids = nullptr;
        unsigned int n = 0;
        std::vector<Window> out;
        if (x_.queryTree(display_, w, &root, &parent, &kids, &n)) {
            out.assign(kids, kids + n);
        }
        if (kids) {
            x_.free(kids);
        }
        return out;
    }
    std::optional<unsigned long> cardinal(Window w, const char* property) const {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::optional<unsigned long> value;
        if (x_.getWindowProperty(display_, w, x_.internAtom(display_, property, False), 0, 1, False,
                                 XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
            data && count == 1 && format == 32) {
            value = *reinterpret_cast<unsigned long*>(data);
        }
        if (data) {
            x_.free(data);
        }
        return value;
    }

    std::string text(Window w, const char* property) const {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string value;
        if (x_.getWindowProperty(display_, w, x_.internAtom(display_, property, False), 0, 1024, False,
                                 AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
            data && format == 8) {
            value.assign(reinterpret_cast<const char*>(data), count);
        }
        if (data) {
            x_.free(data);
        }
        return value;
    }

private:
    const Xlib& x_;
    Display* display_ = nullptr;
    XErrorHandler previous_ = nullptr;
};

} // namespace

bool haveXServerAndXdotool(std::string& why) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        why = "needs an X display (scripts/run-tests.sh runs the window suite under Xvfb)";
        return false;
    }
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) {
        why = "needs xdotool";
        return false;
    }
    return true;
}

std::optional<std::string> xdotool(const std::string& args, std::chrono::seconds limit) {
    // `timeout -k`: xdotool that does not end on TERM is killed a moment later. One that could not
    // connect (a busy server refusing new clients for a moment) has done nothing yet, and is run
    // again, a few times.
    const std::string command =
        "timeout -k 2 " + std::to_string(limit.count()) + " xdotool " + args + " 2>&1";
    for (int attempt = 0;; ++attempt) {
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            return std::nullopt;
        }
        std::string out;
        std::array<char, 256> buffer{};
        while (fgets(buffer.data(), buffer.size(), pipe)) {
            out += buffer.data();
        }
        if (pclose(pipe) == 0) {
            return out;
        }
        if (out.find("an't open display") == std::string::npos || attempt == 20) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

std::vector<XWindow> windowsOfProcess(pid_t pid) {
    Connection c;
    std::vector<XWindow> found;
    if (!c) {
        return found;
    }
    // SDL's windows are top-level (children of the root), but a reparenting server would put them
    // one level down: both levels are looked at.
    std::vector<Window> look = c.children(c.x().defaultRootWindow(c.display()));
    for (std::size_t i = 0, top = look.size(); i < look.size(); ++i) {
        const Window w = look[i];
        if (c.cardinal(w, "_NET_WM_PID") == static_cast<unsigned long>(pid) && c.viewable(w)) {
            found.push_back(w);
        } else if (i < top) {
            for (Window child : c.children(w)) {
                look.push_back(child);
            }
        }
    }
    return found;
}

std::vector<XWindow> windowsTitled(const std::string& title) {
    Connection c;
    std::vector<XWindow> found;
    if (!c) {
        return found;
    }
    for (Window w : c.children(c.x().defaultRootWindow(c.display()))) {
        // The raw bytes of either name: SDL writes WM_NAME in the locale's encoding (which
        // XFetchName does not read back) and _NET_WM_NAME in UTF-8.
        if ((c.text(w, "WM_NAME") == title || c.text(w, "_NET_WM_NAME") == title) && c.viewable(w)) {
            found.push_back(w);
        }
    }
    return found;
}

XWindow waitForWindow(const std::function<std::vector<XWindow>()>& find, std::chrono::milliseconds timeout,
                      const std::function<bool()>& keepGoing, const std::function<void()>& betweenPolls) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const std::vector<XWindow> windows = find();
        if (!windows.empty()) {
            return windows.front();
        }
        if ((keepGoing && !keepGoing()) || std::chrono::steady_clock::now() > deadline) {
            return 0;
        }
        if (betweenPolls) {
            betweenPolls();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

std::string describeWindows() {
    Connection c;
    if (!c) {
        const char* display = std::getenv("DISPLAY");
        return std::string("cannot open the display ") + (display ? display : "(DISPLAY not set)");
    }
    std::string text;
    for (Window w : c.children(c.x().defaultRootWindow(c.display()))) {
        XWindowAttributes a{};
        const bool known = c.x().getWindowAttributes(c.display(), w, &a);
        const auto pid = c.cardinal(w, "_NET_WM_PID");
        const std::string name = c.text(w, "WM_NAME");
        if (!known || (a.map_state != IsViewable && !pid && name.empty())) {
            continue; // the unnamed, unmapped helper windows every client makes
        }
        text += "window " + std::to_string(w) + " pid " + (pid ? std::to_string(*pid) : "-") + " \"" + name +
                "\" " + std::to_string(a.width) + "x" + std::to_string(a.height) +
                (a.map_state == IsViewable ? " viewable" : " not viewable") + "\n";
    }
    return text.empty() ? "no windows\n" : text;
}

bool isViewable(XWindow window) {
    Connection c;
    return c && c.viewable(window);
}

std::optional<WindowBox> windowBox(XWindow window) {
    Connection c;
    XWindowAttributes a{};
    if (!c || !c.x().getWindowAttributes(c.display(), window, &a)) {
        return std::nullopt;
    }
    WindowBox box{0, 0, a.width, a.height};
    Window child = 0;
    c.x().translateCoordinates(c.display(), window, c.x().defaultRootWindow(c.display()), 0, 0, &box.x,
                               &box.y, &child);
    return box;
}

bool focusWindow(XWindow window) {
    Connection c;
    if (!c || !c.viewable(window)) {
        return false;
    }
    c.x().setInputFocus(c.display(), window, RevertToPointerRoot, CurrentTime);
    return true;
}

bool requestClose(XWindow window) {
    Connection c;
    if (!c) {
        return false;
    }
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = c.x().internAtom(c.display(), "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(c.x().internAtom(c.display(), "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    return c.x().sendEvent(c.display(), window, False, NoEventMask, &e) != 0;
}

} // namespace testing_support
