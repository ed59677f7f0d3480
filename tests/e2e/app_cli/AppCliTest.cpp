#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

struct Result {
    int code = -1;
    std::string output; // standard output and standard error together
    std::size_t lines() const {
        return static_cast<std::size_t>(std::count(output.begin(), output.end(), '\n'));
    }
};

// Runs the built game with these arguments (already quoted where needed).
Result runGame(const std::string& args) {
    const std::string command = std::string(BARNFLING_BINARY_DIR) + "/barnfling " + args + " 2>&1";
    Result r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot start " << command;
        return r;
    }
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        r.output.append(buffer.data(), n);
    }
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class AppCli : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "barnfling-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // Keep the run away from the real user folders.
        dirs_ = " --data-dir " + (dir_ / "data").string() + " --config-dir " + (dir_ / "config").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;
    std::string dirs_;
};

TEST_F(AppCli, UsageErrorsGiveOneLineAndExitCodeTwo) {
    std::ofstream(dir_ / "bad-script.json")
        << R"([{"t": 0.5, "type": "mouse", "phase": "hover", "x": 1, "y": 2}])";
    std::ofstream(dir_ / "broken.json") << "[{";
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"--no-such-flag", "--no-such-flag"},
        {"--headless --seconds soon", "--seconds"},
        {"--headless --size 1080by1920", "--size"},
        {"--headless --size 0x1920", "--size"},
        {"--headless --script " + (dir_ / "bad-script.json").string(),
         "bad-script.json: event 0: unknown mouse phase"},
        {"--headless --script " + (dir_ / "broken.json").string(), "broken.json: parse error"},
        {"--headless --script " + (dir_ / "missing.json").string(), "missing.json"},
        {"--headless --seconds 1 --scene Scenes/NoSuchScene", "NoSuchScene"},
        {"--seconds 1", "only --headless"},
    };
    for (const Case& c : cases) {
        const Result r = runGame(c.args + dirs_);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.output;
        EXPECT_EQ(r.lines(), 1u) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
}

TEST_F(AppCli, HelpAndVersion) {
    const Result help = runGame("--help");
    EXPECT_EQ(help.code, 0);
    for (const char* flag : {"--headless", "--data-dir", "--config-dir", "--seed", "--seconds", "--size",
                             "--scene", "--assets", "--script", "--log-file", "--version"}) {
        EXPECT_NE(help.output.find(flag), std::string::npos) << flag;
    }
    const Result version = runGame("--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.output.rfind("barnfling ", 0), 0u) << version.output;
    EXPECT_EQ(version.lines(), 1u);
}

// Until the content registers scenes the game has nothing to run and says so; once it does, the
// same command runs one virtual second and exits cleanly.
TEST_F(AppCli, HeadlessOneSecond) {
    const Result r = runGame("--headless --seconds 1" + dirs_);
    if (r.output.find("no scenes are registered") != std::string::npos) {
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.output, "barnfling: no scenes are registered, nothing to run\n");
    } else {
        EXPECT_EQ(r.code, 0) << r.output;
    }
}

} // namespace
