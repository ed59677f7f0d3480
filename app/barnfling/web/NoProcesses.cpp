#include <cerrno>

#include <sys/prctl.h>

// The browser's page has no processes: the desktop's message box child (WindowFrontend.cpp), the
// only caller, is never started there, and emscripten's C library has no prctl to link.
extern "C" int prctl(int, ...) {
    errno = ENOSYS;
    return -1;
}
