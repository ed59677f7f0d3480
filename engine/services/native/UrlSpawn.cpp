/*
 * Starts a program through the PATH with the game's own environment and returns without waiting
 * for it to end.
 */
#include "engine/services/UrlOpener.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace engine {

int UrlOpener::spawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) {
        return EINVAL;
    }
    // The pointers refer to argv's strings, which outlive the spawn call; the list must end in a
    // null pointer.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (error != 0) {
        return error;
    }
    // xdg-open hands the link on and ends; reaping it keeps no zombie behind.
    std::thread([pid] {
        // Blocks this thread only; a wait interrupted by a signal is retried.
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return 0;
}

} // namespace engine
