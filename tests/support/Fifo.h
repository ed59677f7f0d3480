#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>

namespace testing_support {

// Makes a FIFO (named pipe) at `path`; std::runtime_error when it cannot.
inline void makeFifo(const std::string& path) {
    if (::mkfifo(path.c_str(), 0600) != 0) {
        throw std::runtime_error("mkfifo " + path + " failed");
    }
}

// Runs `call` on a thread of its own and says whether it returned within `seconds`. One that
// waits on the FIFO at `fifo` (an open that waits for the other end, as a FIFO's open does) is
// released by opening that other end once, so a test of the fault fails instead of hanging.
inline bool returnsWithoutWaitingOn(const std::string& fifo, std::function<void()> call,
                                    double seconds = 10.0) {
    auto done = std::async(std::launch::async, std::move(call));
    if (done.wait_for(std::chrono::duration<double>(seconds)) == std::future_status::ready) {
        done.get();
        return true;
    }
    const auto oldPipe = std::signal(SIGPIPE, SIG_IGN);
    // A reader waiting for a writer wakes when one comes and goes; a writer waiting for a reader
    // gets this one, kept until it is done.
    if (const int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); w >= 0) {
        ::close(w);
    }
    const int r = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    try {
        done.get();
    } catch (...) {
    }
    if (r >= 0) {
        ::close(r);
    }
    std::signal(SIGPIPE, oldPipe);
    return false;
}

} // namespace testing_support
