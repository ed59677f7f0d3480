#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The platform log: plain text lines at information or error level. Lines go to standard
// output (unless muted), to an optional log file, and to any capture that tests open.
namespace log {

void info(std::string_view text);
void error(std::string_view text);
void write(LogLevel level, std::string_view text);

// Standard output is on by default; tests and tools may turn it off.
void setConsole(bool enabled);
// Appends every later line to this file; an empty path closes it. Throws if it cannot open.
void setFile(const std::string& path);

// Collects every line written while it lives. Captures nest.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    std::vector<std::string> texts() const;
    std::vector<std::string> errors() const;
    bool contains(std::string_view text) const;
    std::size_t count(std::string_view text) const;
    void clear() { lines_.clear(); }

private:
    friend void write(LogLevel, std::string_view);
    std::vector<LogLine> lines_;
};

} // namespace log
} // namespace engine
