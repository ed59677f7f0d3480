#pragma once

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

// What a program run through the shell printed (standard output and error, as given by the
// command's own redirections) and how it ended.
struct CommandRun {
    int code = -1; // the exit code; -1 when it did not exit normally or could not start
    std::string output;
    std::vector<std::string> lines; // the output's lines

    std::size_t count(const std::string& line) const {
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }
    std::size_t countStarting(const std::string& start) const {
        return static_cast<std::size_t>(std::count_if(
            lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; }));
    }
    // Where the line first appears; lines.size() when it does not.
    std::size_t indexOf(const std::string& line) const {
        return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
    }
    std::string all() const {
        std::string text;
        for (const std::string& l : lines) {
            text += l + "\n";
        }
        return text;
    }
};

// The game's save line names the run's own data folder; runs in different folders (a replay, a
// windowed and a headless run) compare as the same when only the folder differs.
inline std::string withoutSaveFolder(const std::string& line) {
    const std::string saved = "Saved game progress stats to ";
    return line.rfind(saved, 0) == 0 ? saved + "…" : line;
}

// Runs `command` through /bin/sh and waits for it.
inline CommandRun runCommand(const std::string& command) {
    CommandRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        run.output = "cannot start " + command;
        run.lines.push_back(run.output);
        return run;
    }
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        run.output.append(buffer.data(), n);
    }
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream in(run.output);
    for (std::string line; std::getline(in, line);) {
        run.lines.push_back(line);
    }
    return run;
}

} // namespace testing_support
