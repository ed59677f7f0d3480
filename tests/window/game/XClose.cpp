/*
 * Sends one close request to a window given by its id, over a display connection opened for this
 * call alone. The library, its functions and the connection are taken in that order and let go in
 * reverse, so nothing stays open between calls.
 */
#include "tests/window/game/XClose.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

namespace game_window_test {

// The X library is opened at run time: the tests link no X library of their own (SDL brings it).
bool requestClose(unsigned long window) {
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11) {
        return false;
    }
    using OpenDisplay = Display* (*)(const char*);
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using SendEvent = Status (*)(Display*, Window, Bool, long, XEvent*);
    using Flush = int (*)(Display*);
    using CloseDisplay = int (*)(Display*);
    auto openDisplay = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
    auto sendEvent = reinterpret_cast<SendEvent>(dlsym(x11, "XSendEvent"));
    auto flush = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
    auto closeDisplay = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
    bool sent = false;
    // One function not found skips the whole exchange: the result stays false and the library is
    // still closed below.
    if (openDisplay && internAtom && sendEvent && flush && closeDisplay) {
        if (Display* display = openDisplay(nullptr)) {
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = window;
            e.xclient.message_type = internAtom(display, "WM_PROTOCOLS", False);
            // Format 32 has the data read as longs, so l[0] carries the protocol atom and l[1] the
            // timestamp.
            e.xclient.format = 32;
            e.xclient.data.l[0] = static_cast<long>(internAtom(display, "WM_DELETE_WINDOW", False));
            e.xclient.data.l[1] = CurrentTime;
            // With an empty event mask the event goes to the client that created the window. A
            // nonzero status means only that the event was put in wire form, not that the window
            // got it.
            sent = sendEvent(display, window, False, NoEventMask, &e) != 0;
            flush(display);
            closeDisplay(display);
        }
    }
    dlclose(x11);
    return sent;
}

} // namespace game_window_test
