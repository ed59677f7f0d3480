#include "engine/services/AnalyticsSink.h"

#include "engine/core/Time.h"
#include "engine/platform/Files.h"
#include "engine/services/MainThreadTasks.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>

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
    const std::string text = line.dump() + "\n";
    const std::string path = filePath();
    // Opened for each event: the data folder may change between runs of a test, and an event
    // must be on disk before the next line of the game runs.
    std::FILE* file = std::fopen(path.c_str(), "ae");
    if (!file) {
        throw FileError("cannot open " + path + ": " + std::strerror(errno));
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const bool flushed = std::fflush(file) == 0;
    const int error = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !flushed || !closed) {
        throw FileError("cannot write " + path + ": " + std::strerror(error));
    }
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
