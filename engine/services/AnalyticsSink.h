#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/Json.h"

namespace engine {

// How the local analytics sink behaves: Ok works; Missing answers the dependency check with a
// status that is not "available"; Failing passes the check but every logged event throws, as a
// full disk or a broken SDK would.
enum class AnalyticsMode { Ok, Missing, Failing };

std::optional<AnalyticsMode> parseAnalyticsMode(std::string_view text); // "ok", "missing", "failing"
std::string_view toString(AnalyticsMode mode);

// The dependency status names of the common mobile analytics SDK.
enum class DependencyStatus { Available, UnavailableMissing };
std::string_view toString(DependencyStatus status);

// The SDK's default app object; nothing of it is used beyond getting it.
struct AnalyticsApp {
    std::string name = "[DEFAULT]";
};

// A local stand-in for a mobile analytics SDK. Events are appended to analytics.jsonl in the data
// folder, one JSON object a line ({"name", "parameters", "timestamp" (UTC, ISO 8601 with
// milliseconds), "realtime" (seconds of the run)}), and flushed at once, so a crash loses none.
// The file only ever holds whole lines: an append that fails partway is undone, and a partial
// last line found when the file is opened is cut off before the next event is added.
// Events logged before collection is enabled are dropped, as the SDK does.
class AnalyticsSink {
public:
    static constexpr const char* FILE_NAME = "analytics.jsonl";
    // Past this size the file becomes FILE_NAME + ROTATED_SUFFIX (the one before goes) and a new
    // one begins.
    static constexpr std::uintmax_t MAX_FILE_SIZE = 1024 * 1024;
    static constexpr const char* ROTATED_SUFFIX = ".1";
    using DependencyCallback = std::function<void(DependencyStatus)>;

    static AnalyticsSink& instance();

    AnalyticsMode mode() const { return mode_; }
    void setMode(AnalyticsMode mode) { mode_ = mode; }
    // Seconds of real time the dependency check takes to answer.
    void setAnswerDelay(double seconds) { answerDelay_ = seconds; }

    // Answers on the main thread through the frame loop.
    void checkAndFixDependenciesAsync(DependencyCallback onChecked);
    AnalyticsApp defaultInstance() const { return AnalyticsApp{}; }
    void setAnalyticsCollectionEnabled(bool enabled) { collectionEnabled_ = enabled; }
    bool analyticsCollectionEnabled() const { return collectionEnabled_; }
    // Throws std::invalid_argument for an empty name, std::runtime_error in the Failing mode, and
    // FileError when the file cannot be written.
    void logEvent(std::string_view name, const Json& parameters = Json::object());

    // The data folder followed by "/analytics.jsonl".
    static std::string filePath();

    // Back to a fresh sink (Ok, collection off) for tests.
    void reset();

private:
    AnalyticsSink() = default;

    AnalyticsMode mode_ = AnalyticsMode::Ok;
    // A local check has nothing to wait for; it still answers later, on the main thread.
    double answerDelay_ = 0.0;
    bool collectionEnabled_ = false;
};

} // namespace engine
