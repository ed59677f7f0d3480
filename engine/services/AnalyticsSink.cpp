#include "engine/services/AnalyticsSink.h"

#include "engine/core/Time.h"
#include "engine/platform/Files.h"
#include "engine/services/MainThreadTasks.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

std::string utcTimestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

FileError appendError(const std::string& path, int error) {
    return FileError("cannot write " + path + ": " + std::strerror(error));
}

// The length of the file up to and with its last line break: what is left when a partial last line
// is cut off (0 when there is no line break at all).
off_t wholeLinesLength(int fd, off_t size, const std::string& path) {
    char buffer[4096];
    off_t end = size;
    while (end > 0) {
        const off_t begin =
            end > static_cast<off_t>(sizeof buffer) ? end - static_cast<off_t>(sizeof buffer) : 0;
        const auto length = static_cast<std::size_t>(end - begin);
        ssize_t n = 0;
        do {
            n = ::pread(fd, buffer, length, begin);
        } while (n < 0 && errno == EINTR);
        if (n != static_cast<ssize_t>(length)) {
            throw FileError("cannot read " + path + ": " +
                            (n < 0 ? std::strerror(errno) : "it changed while read"));
        }
        for (std::size_t i = length; i > 0; --i) {
            if (buffer[i - 1] == '\n') {
                return begin + static_cast<off_t>(i);
            }
        }
        end = begin;
    }
    return 0;
}

// Appends one whole line or nothing, so that a reader of the file only ever sees whole events: a
// write that fails partway (a full disk) is undone, and a partial last line that an earlier run
// left (killed mid-write, or out of disk before this undo existed) is cut off before anything is
// added after it. Opened without waiting, so a FIFO put in the file's place is refused rather than
// stalling the game until some reader comes.
//
// What the player did is the player's alone: the file is private (0600, also one an older version
// made readable to all). Past MAX_FILE_SIZE it is renamed to ROTATED_NAME, in place of the one
// before, and a new file begins, so that the two never take more than twice the bound.
void openForAppend(const std::string& path, std::optional<files::Fd>& fd, struct stat& st) {
    fd.emplace(::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600));
    if (fd->get() < 0) {
        throw FileError("cannot open " + path + ": " + std::strerror(errno));
    }
    if (::fstat(fd->get(), &st) != 0) {
        throw appendError(path, errno);
    }
    if (!S_ISREG(st.st_mode)) {
        throw FileError("cannot write " + path + ": not a regular file");
    }
    if ((st.st_mode & 07777) != 0600 && ::fchmod(fd->get(), 0600) != 0) {
        throw appendError(path, errno);
    }
}

void appendWholeLine(const std::string& path, const std::string& line) {
    struct stat st {};
    std::optional<files::Fd> file;
    openForAppend(path, file, st);
    if (st.st_size > 0 &&
        static_cast<std::uintmax_t>(st.st_size) + line.size() > AnalyticsSink::MAX_FILE_SIZE) {
        file.reset();
        const std::string rotated = path + AnalyticsSink::ROTATED_SUFFIX;
        if (::rename(path.c_str(), rotated.c_str()) != 0) {
            throw FileError("cannot move " + path + " to " + rotated + ": " + std::strerror(errno));
        }
        openForAppend(path, file, st);
    }
    files::Fd& fd = *file;
    off_t size = st.st_size;
    if (size > 0) {
        const off_t whole = wholeLinesLength(fd.get(), size, path);
        if (whole != size) {
            if (::ftruncate(fd.get(), whole) != 0) {
                throw appendError(path, errno);
            }
            size = whole;
        }
    }
    const char* data = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(fd.get(), data, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            // Back to the whole lines it had. Should even that fail, the next append cuts the
            // partial line off.
            if (::ftruncate(fd.get(), size) != 0) {
                // nothing more to do here: the append fails either way
            }
            throw appendError(path, error);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (fd.close() != 0) {
        throw appendError(path, errno);
    }
}

} // namespace

std::optional<AnalyticsMode> parseAnalyticsMode(std::string_view text) {
    for (AnalyticsMode mode : {AnalyticsMode::Ok, AnalyticsMode::Missing, AnalyticsMode::Failing}) {
        if (text == toString(mode)) {
            return mode;
        }
    }
    return std::nullopt;
}

std::string_view toString(AnalyticsMode mode) {
    switch (mode) {
    case AnalyticsMode::Ok:
        return "ok";
    case AnalyticsMode::Missing:
        return "missing";
    case AnalyticsMode::Failing:
        return "failing";
    }
    return "ok";
}

std::string_view toString(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available:
        return "Available";
    case DependencyStatus::UnavailableMissing:
        return "UnavailableMissing";
    }
    return "UnavailableMissing";
}

AnalyticsSink& AnalyticsSink::instance() {
    static AnalyticsSink* const sink = new AnalyticsSink();
    return *sink;
}

void AnalyticsSink::checkAndFixDependenciesAsync(DependencyCallback onChecked) {
    const DependencyStatus status =
        mode_ == AnalyticsMode::Missing ? DependencyStatus::UnavailableMissing : DependencyStatus::Available;
    MainThreadTasks::instance().post(answerDelay_, [status, onChecked = std::move(onChecked)] {
        if (onChecked) {
            onChecked(status);
        }
    });
}

void AnalyticsSink::logEvent(std::string_view name, const Json& parameters) {
    if (name.empty()) {
        throw std::invalid_argument("analytics: an event needs a name");
    }
    if (mode_ == AnalyticsMode::Failing) {
        throw std::runtime_error("analytics: event " + std::string(name) + " could not be queued");
    }
    if (!collectionEnabled_) {
        return;
    }
    Json line = Json::object();
    line["name"] = name;
    line["parameters"] = parameters.is_object() ? parameters : Json::object();
    line["timestamp"] = utcTimestamp();
    line["realtime"] = Time::realtimeAsDouble();
    // Opened for each event: the data folder may change between runs of a test, and an event
    // must be on disk before the next line of the game runs.
    appendWholeLine(filePath(), line.dump() + "\n");
}

std::string AnalyticsSink::filePath() {
    return paths::dataDir() + "/" + FILE_NAME;
}

void AnalyticsSink::reset() {
    mode_ = AnalyticsMode::Ok;
    answerDelay_ = 0.0;
    collectionEnabled_ = false;
}

} // namespace engine
