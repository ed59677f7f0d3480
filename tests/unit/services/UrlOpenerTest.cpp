/*
 * Exercises the link opener in two ways. The fixture swaps the launcher for a recorder, so its
 * tests can check which links are refused, what exact argument list an accepted one produces and
 * what is logged, without starting a program. The last test does without the fixture and starts a
 * real process, to show that arguments arrive untouched by a shell. The opener is a singleton, so
 * the fixture has to undo its changes after each test.
 */
#include "engine/services/UrlOpener.h"
#include "engine/core/Log.h"

#include "tests/support/TestDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::UrlOpener;

// The real opener with its launcher replaced, so that nothing is started.
struct UrlOpenerTest : testing::Test {
    // The lambda holds this, so the destructor must take it out of the singleton before the
    // fixture dies. It reads spawnResult at each call, so a test can set the result after
    // construction.
    UrlOpenerTest() {
        engine::log::setConsole(false);
        UrlOpener::instance().setSpawnFunction([this](const std::vector<std::string>& argv) {
            spawned.push_back(argv);
            return spawnResult;
        });
    }
    ~UrlOpenerTest() override {
        UrlOpener::instance().setSpawnFunction({});
        UrlOpener::instance().setLaunchEnabled(true);
        engine::log::setConsole(true);
    }
    std::vector<std::vector<std::string>> spawned;
    // Follows the launcher's convention: 0 for started, otherwise an errno value.
    int spawnResult = 0;
    engine::log::Capture log;
};

TEST_F(UrlOpenerTest, RefusesEverythingButWebAndMailLinks) {
    struct Case {
        // A std::string with an explicit length keeps an embedded NUL: 20 characters of link, the
        // NUL and the x make 22. A plain C string would end at the NUL.
        std::string url;
        const char* reason;
    } cases[] = {
        {"", "it is empty"},
        {"file:///etc/passwd", "only http, https and mailto links are opened"},
        {"javascript:alert(1)", "only http, https and mailto links are opened"},
        {"JavaScript:alert(1)", "only http, https and mailto links are opened"},
        {"ftp://example.com/terms", "only http, https and mailto links are opened"},
        {"https://example.com/\nrm -rf ~", "it holds control characters"},
        {std::string("https://example.com/\0x", 22), "it holds control characters"},
        {"https://example.com/\x7f", "it holds control characters"},
        {"https://example.com/a b", "it holds spaces"},
        {"--help", "it has no scheme"},
        {"example.com", "it has no scheme"},
        {"://example.com", "it has no scheme"},
        {"https:example.com", "it names no host"},
        {"https://", "it names no host"},
        {"http:///etc/passwd", "it names no host"},
        {"mailto:", "it names no address"},
    };
    // The order of the checks matters where a link breaks two rules: the row with a newline also
    // holds spaces, but control characters are reported first.
    for (const Case& c : cases) {
        SCOPED_TRACE(UrlOpener::printable(c.url));
        // Without this, the errors of earlier rows would add up and break the count of one.
        log.clear();
        EXPECT_EQ(UrlOpener::refusal(c.url), c.reason);
        EXPECT_FALSE(UrlOpener::instance().openUrl(c.url));
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_EQ(log.errors()[0],
                  "Refused to open the link \"" + UrlOpener::printable(c.url) + "\": " + c.reason);
        EXPECT_EQ(log.errors()[0].find('\n'), std::string::npos) << "one log line";
    }
    EXPECT_TRUE(spawned.empty());
}

TEST_F(UrlOpenerTest, AnAcceptedLinkIsOneArgumentOfXdgOpen) {
    const std::string links[] = {
        "https://example.com/terms?lang=en&x=$(reboot);echo`id`",
        "HTTP://example.com/privacy#top",
        "mailto:support@example.com?subject=Hello%20farm",
    };
    for (const std::string& link : links) {
        EXPECT_TRUE(UrlOpener::instance().openUrl(link));
    }
    ASSERT_EQ(spawned.size(), 3u);
    // The shell characters and the upper-case scheme arrive exactly as given, in one argument.
    for (std::size_t i = 0; i < spawned.size(); ++i) {
        EXPECT_EQ(spawned[i], (std::vector<std::string>{"xdg-open", links[i]}));
    }
    EXPECT_TRUE(log.contains("Opening the link " + links[0]));
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(UrlOpenerTest, HeadlessRunsLogTheLinkAndOpenNothing) {
    UrlOpener::instance().setLaunchEnabled(false);
    // The result is still true: a link that passes the checks counts as handled even though
    // nothing is launched.
    EXPECT_TRUE(UrlOpener::instance().openUrl("https://example.com/terms"));
    EXPECT_TRUE(spawned.empty());
    EXPECT_TRUE(log.contains("Link not opened in a headless run: https://example.com/terms"));
}

TEST_F(UrlOpenerTest, AMissingProgramIsAnErrorLine) {
    spawnResult = ENOENT;
    EXPECT_FALSE(UrlOpener::instance().openUrl("https://example.com/"));
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(log.errors()[0], "Cannot open the link https://example.com/: xdg-open could not be started (No "
                               "such file or directory)");
}

TEST(UrlOpenerSpawn, StartsTheProgramWithItsArgumentAsGivenAndNoShell) {
    // A shell would run the part after the semicolon and expand $(...); touch gets it whole.
    testing_support::TestDir dir;
    const fs::path target = dir.path() / "a;b$(echo c)'d'";
    EXPECT_EQ(UrlOpener::spawnDetached({"touch", target.string()}), 0);
    // The call returns without waiting for touch to finish, so the file is polled for up to 200 *
    // 10 ms, or 2 s.
    for (int i = 0; i < 200 && !fs::exists(target); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(fs::exists(target));
    // A shell would have cut the command at the semicolon and created this file instead.
    EXPECT_FALSE(fs::exists(dir.path() / "a"));
    // A failed start is reported to the caller at once, although the process is detached.
    EXPECT_EQ(UrlOpener::spawnDetached({"barnfling-no-such-program", "x"}), ENOENT);
}

} // namespace
