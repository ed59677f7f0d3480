/*
 * Runs the built game headless through a shell command and judges it from outside: by its exit
 * code, by its output and by the analytics.jsonl it leaves behind. The fixture points each run at
 * data and config folders inside one temporary directory, so two runs in the same test share
 * whatever the earlier one stored there. A test that needs a second first start therefore has to
 * delete the data folder in between. The runs are sequential, since each result is read before the
 * next command starts.
 */
#include "tests/support/TestDir.h"

#include "tests/support/CommandRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Result {
    int code = -1;
    std::string output;
};

Result runGame(const std::string& args) {
    // Stderr is merged into stdout, so errors and log lines land in one string whose lines can be
    // counted and whose order can be compared.
    const std::string command = std::string(BARNFLING_BINARY_DIR) + "/barnfling " + args + " 2>&1";
    Result r;
    const testing_support::CommandRun run = testing_support::runCommand(command);
    r.output = run.output;
    r.code = run.code;
    return r;
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

std::vector<std::string> eventNames(const fs::path& file) {
    std::vector<std::string> names;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find("\"name\":\"");
        // The 8 is the length of the searched key with its quotes and colon, so a line holding
        // "name":"first_run" yields first_run. A line without the key is kept whole, so it still
        // counts as an entry and shows up in a failed comparison.
        names.push_back(at == std::string::npos ? line
                                                : line.substr(at + 8, line.find('"', at + 8) - at - 8));
    }
    return names;
}

struct ServiceFlags : testing::Test {
    // The leading space lets callers append this straight to their other arguments.
    std::string dirs() const {
        return " --data-dir " + (dir.path() / "data").string() + " --config-dir " +
               (dir.path() / "config").string();
    }
    fs::path analyticsFile() const { return dir.path() / "data" / "analytics.jsonl"; }
    // A script that accepts the terms on the consent screen of a first start.
    static std::string acceptTheTerms() {
        return " --script " + (fs::path(BARNFLING_SOURCE_DIR) / "tests/e2e/first_start/accept.json").string();
    }
    testing_support::TestDir dir;
};

TEST_F(ServiceFlags, WrongValuesGiveOneLineAndExitCodeTwo) {
    const std::pair<std::string, std::string> cases[] = {
        {"--ads sometimes", "--ads: expected ready, no-fill, load-error or offline"},
        {"--ad-seconds -2", "--ad-seconds"},
        {"--ad-seconds 1e9", "--ad-seconds"},
        {"--ad-seconds soon", "--ad-seconds"},
        {"--analytics loud", "--analytics: expected ok, missing or failing"},
    };
    for (const auto& [args, message] : cases) {
        const Result r = runGame("--headless --seconds 0.1 " + args + dirs());
        EXPECT_EQ(r.code, 2) << args << "\n" << r.output;
        // Exactly one newline means that the message stands alone, with no log lines from a game
        // that started anyway.
        EXPECT_EQ(count(r.output, "\n"), 1u) << args << "\n" << r.output;
        EXPECT_NE(r.output.find(message), std::string::npos) << args << "\n" << r.output;
    }
}

// Nothing reaches the analytics file before the player accepts the terms; once accepted the
// events held until then are written, the first run first.
TEST_F(ServiceFlags, AFreshStartWritesNothingUntilTheTermsAreAcceptedThenItsFirstRunFirst) {
    const Result waiting = runGame("--headless --seconds 1" + dirs());
    ASSERT_EQ(waiting.code, 0) << waiting.output;
    EXPECT_NE(waiting.output.find("Scene loaded: Consent"), std::string::npos) << waiting.output;
    EXPECT_FALSE(fs::exists(analyticsFile())) << waiting.output;
    EXPECT_EQ(count(waiting.output, "[Analytics info]: sent event "), 0u);

    // Without this the second run would find the state of the first and might not count as a first
    // start.
    fs::remove_all(dir.path() / "data");
    const Result r = runGame("--headless --seconds 2" + acceptTheTerms() + dirs());
    ASSERT_EQ(r.code, 0) << r.output;
    const std::vector<std::string> events = eventNames(analyticsFile());
    // Stops here on an empty list, because front() below would be undefined.
    ASSERT_FALSE(events.empty()) << r.output;
    EXPECT_EQ(events.front(), "first_run");
    EXPECT_EQ(count(r.output, "[Analytics info]: sent event "), events.size());
    // Offsets in the merged output stand for time. A missing consent line gives npos, the largest
    // value, and so fails the comparison.
    EXPECT_LT(r.output.find("Scene loaded: Consent"), r.output.find("[Analytics info]: sent event "));
}

TEST_F(ServiceFlags, AnalyticsModeFromTheStoreOrTheCommandLine) {
    fs::create_directories(dir.path() / "config");
    // The temporary stream closes at the end of this statement, so the settings are on disk before
    // the game starts.
    std::ofstream(dir.path() / "config" / "settings.json") << R"({"analytics": "missing"})";
    const Result stored = runGame("--headless --seconds 1" + dirs());
    ASSERT_EQ(stored.code, 0) << stored.output;
    EXPECT_EQ(count(stored.output, "Could not resolve all Firebase dependencies: UnavailableMissing"), 1u)
        << stored.output;
    // The bracket is left open on purpose: it matches both the info and the exception prefix.
    EXPECT_EQ(count(stored.output, "[Analytics"), 0u);
    EXPECT_FALSE(fs::exists(analyticsFile()));

    // The stored mode is still "missing", so this run also shows that the command line wins. The
    // terms are accepted because held events would never reach the failing sink.
    const Result failing = runGame("--headless --seconds 2 --analytics failing" + acceptTheTerms() + dirs());
    ASSERT_EQ(failing.code, 0) << failing.output;
    EXPECT_GE(count(failing.output, "[Analytics Exception]: "), 1u) << failing.output;
    EXPECT_EQ(count(failing.output, "[Analytics info]"), 0u);
    EXPECT_FALSE(fs::exists(analyticsFile()));
}

} // namespace
