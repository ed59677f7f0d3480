/*
 * Sends each log line to standard output, to an optional file opened for appending and to the open
 * captures. All three sinks sit in one function-local static that the functions share. Both level
 * helpers go through write(), and a Capture registers its own address when built and withdraws it
 * when destroyed.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace engine::log {
namespace {

struct Sinks {
    bool console = true;
    std::ofstream file;
    std::vector<Capture*> captures;
};

Sinks& sinks() {
    // Built on first use, so code that logs while other statics are still being initialised finds
    // it ready.
    static Sinks s;
    return s;
}

} // namespace

void write(LogLevel level, std::string_view text) {
    Sinks& s = sinks();
    // Errors carry a marker on the console and in the file so a reader can tell the levels
    // apart; captures keep the level as data and the text exactly as written.
    const char* prefix = level == LogLevel::Error ? "[error] " : "";
    if (s.console) {
        // A string_view need not end in a zero byte, so its length is passed as the precision.
        std::fprintf(stdout, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
        std::fflush(stdout);
    }
    if (s.file.is_open()) {
        s.file << prefix << text << '\n';
        // Flushed after each line, so that a sudden end of the process does not lose lines left in
        // the stream's buffer.
        s.file.flush();
    }
    for (Capture* capture : s.captures) {
        capture->lines_.push_back(LogLine{level, std::string(text)});
    }
}

void info(std::string_view text) {
    write(LogLevel::Info, text);
}
void error(std::string_view text) {
    write(LogLevel::Error, text);
}

void setConsole(bool enabled) {
    sinks().console = enabled;
}

void setFile(const std::string& path) {
    Sinks& s = sinks();
    // open() on a stream that is already open fails, so the old file has to go first. If the new
    // path then fails to open, no log file is left and write() skips that sink.
    if (s.file.is_open()) {
        s.file.close();
    }
    if (path.empty()) {
        return;
    }
    s.file.open(path, std::ios::app);
    if (!s.file) {
        throw std::runtime_error("cannot open log file " + path);
    }
}

Capture::Capture() {
    sinks().captures.push_back(this);
}

Capture::~Capture() {
    auto& list = sinks().captures;
    // Searches by address, so captures may end in any order, not just the reverse of their
    // creation.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::vector<std::string> Capture::texts() const {
    std::vector<std::string> out;
    for (const LogLine& line : lines_) {
        out.push_back(line.text);
    }
    return out;
}

std::vector<std::string> Capture::errors() const {
    std::vector<std::string> out;
    for (const LogLine& line : lines_) {
        if (line.level == LogLevel::Error) {
            out.push_back(line.text);
        }
    }
    return out;
}

bool Capture::contains(std::string_view text) const {
    return count(text) > 0;
}

std::size_t Capture::count(std::string_view text) const {
    // Compares whole lines: "load" does not count a line "load done".
    return static_cast<std::size_t>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

} // namespace engine::log
