#include "tests/support/CommandRun.h"

#include <gtest/gtest.h>

#include "engine/render/Picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <vector>

namespace {

struct Result {
    int code = -1;
    std::string output; // standard output and standard error together
    std::size_t lines() const {
        return static_cast<std::size_t>(std::count(output.begin(), output.end(), '\n'));
    }
    std::vector<std::string> lineList() const {
        std::vector<std::string> out;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);) {
            out.push_back(line);
        }
        return out;
    }
};

// Runs the built game with these arguments (already quoted where needed), after `env` (arguments
// of env(1): -u NAME, NAME=value).
Result runGame(const std::string& args, const std::string& env = "") {
    const std::string command =
        "env " + env + " " + std::string(BARNFLING_BINARY_DIR) + "/barnfling " + args + " 2>&1";
    Result r;
    const testing_support::CommandRun run = testing_support::runCommand(command);
    r.output = run.output;
    r.code = run.code;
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
        {"--headless --seconds 1 --screenshot " + (dir_ / "shot.png").string(), "--screenshot"},
        {"--headless --seconds 1 --fullscreen", "--fullscreen"},
        // Said before any window opens, so this needs no display.
        {"--seconds 1 --screenshot " + (dir_ / "no-such-folder" / "shot.png").string(), "no-such-folder"},
        {"--seconds 1 --screenshot " + dir_.string(), "not a file name"},
        // An output that cannot be written is said before the run, not at its end.
        {"--headless --seconds 1 --record " + (dir_ / "no-such-folder" / "run.replay").string(),
         "no-such-folder"},
        {"--headless --seconds 1 --record " + dir_.string(), "not a file name"},
        // Not wrapped to 2^64 - 1 nor cut at the exponent: three asks, three refusals.
        {"--headless --seconds 1 --seed -1", "--seed: expected a whole number"},
        {"--headless --seconds 1 --seed 18446744073709551616", "got \"18446744073709551616\""},
        {"--headless --seconds 1 --seed 1e23", "got \"1e23\""},
        {"--headless --seconds 1 --date 2027-02-30", "--date: expected a date YYYY-MM-DD"},
        {"--headless --seconds 1 --date 5.3.2027", "--date: expected a date YYYY-MM-DD"},
    };
    for (const Case& c : cases) {
        const Result r = runGame(c.args + dirs_);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.output;
        EXPECT_EQ(r.lines(), 1u) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
}

// An output that cannot be written at the run's end is exit code 1 with the reason on standard
// error, which the log on standard output alone would not tell; and a device named as the output
// is written into, never replaced.
TEST_F(AppCli, AnOutputLostAtTheEndFailsTheRunWithTheReason) {
    const Result record = runGame("--headless --seconds 1 --record /dev/full" + dirs_, "");
    EXPECT_EQ(record.code, 1) << record.output;
    EXPECT_NE(record.output.find(
                  "barnfling: cannot write the replay: cannot write /dev/full: No space left on device\n"),
              std::string::npos)
        << record.output;
    EXPECT_EQ(std::filesystem::status("/dev/full").type(), std::filesystem::file_type::character);

    const testing_support::CommandRun log = testing_support::runCommand(
        std::string(BARNFLING_BINARY_DIR) + "/barnfling --headless --seconds 1" + dirs_ + " 2>&1 >/dev/full");
    EXPECT_EQ(log.code, 1) << log.output;
    EXPECT_EQ(log.output, "barnfling: cannot write the log to standard output\n");
}

TEST_F(AppCli, HelpAndVersion) {
    const Result help = runGame("--help");
    EXPECT_EQ(help.code, 0);
    for (const char* flag :
         {"--headless", "--data-dir", "--config-dir", "--seed", "--seconds", "--size", "--scene", "--assets",
          "--script", "--log-file", "--version", "--fullscreen", "--screenshot", "--demo-touches"}) {
        EXPECT_NE(help.output.find(flag), std::string::npos) << flag;
    }
    const Result version = runGame("--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.output.rfind("barnfling ", 0), 0u) << version.output;
    EXPECT_EQ(version.lines(), 1u);
}

// Every program answers --version with its name and the version, and its --help (and each
// subcommand's) fits an 80-column terminal and lists the values a choice takes.
TEST_F(AppCli, EveryProgramHasAVersionAndAHelpWithin80Columns) {
    struct Program {
        const char* name;
        std::vector<std::string> helps;
        std::vector<std::string> listed; // in the help text
    };
    const Program programs[] = {
        {"barnfling",
         {"--help"},
         {"auto", "none", "lan", "carrier", "ready", "no-fill", "load-error", "offline", "missing", "failing",
          "Scenes/Farm", "Scenes/Level", "Consent"}},
        {"barnfling-save", {"--help", "dump --help", "encode --help"}, {"dump", "encode"}},
        {"barnfling-levels", {"--help"}, {"--plays", "--json", "standard output", "0 to 1000"}},
    };
    for (const Program& p : programs) {
        const std::string binary = std::string(BARNFLING_BINARY_DIR) + "/" + p.name;
        const testing_support::CommandRun version = testing_support::runCommand(binary + " --version 2>&1");
        EXPECT_EQ(version.code, 0) << p.name << "\n" << version.output;
        EXPECT_EQ(version.output, std::string(p.name) + " " + runGame("--version").output.substr(10))
            << p.name;
        std::string all;
        for (const std::string& help : p.helps) {
            const testing_support::CommandRun run =
                testing_support::runCommand(binary + " " + help + " 2>&1");
            EXPECT_EQ(run.code, 0) << p.name << " " << help << "\n" << run.output;
            for (const std::string& line : run.lines) {
                EXPECT_LE(line.size(), 80u) << p.name << " " << help << ": " << line;
            }
            all += run.output;
        }
        for (const std::string& word : p.listed) {
            EXPECT_NE(all.find(word), std::string::npos) << p.name << " lists " << word << "\n" << all;
        }
    }
    // Installed under a deep folder, the game names its resources' folder as the default of
    // --assets: a path of 150 characters, still within the 80 columns.
    const std::filesystem::path deep = dir_ / std::string(60, 'd') / std::string(60, 'e');
    std::filesystem::create_directories(deep / "bin");
    std::filesystem::create_directories(deep / "share" / "games" / "barnfling");
    std::filesystem::copy_file(std::string(BARNFLING_BINARY_DIR) + "/barnfling", deep / "bin" / "barnfling");
    const testing_support::CommandRun help =
        testing_support::runCommand((deep / "bin" / "barnfling").string() + " --help 2>&1");
    EXPECT_EQ(help.code, 0) << help.output;
    std::string joined;
    for (const std::string& line : help.lines) {
        EXPECT_LE(line.size(), 80u) << line;
        joined +=
            line.substr(line.find_first_not_of(' ') == std::string::npos ? 0 : line.find_first_not_of(' '));
    }
    EXPECT_NE(joined.find((deep / "share" / "games" / "barnfling").string()), std::string::npos)
        << help.output;
}

// Files made for the user to take elsewhere (here a recording) follow the umask; the save file
// (written as the terms are accepted on the first start) stays the user's own whatever the umask.
TEST_F(AppCli, ExportedFilesFollowTheUmaskAndTheSaveStaysPrivate) {
    namespace fs = std::filesystem;
    for (const auto& [mask, exported] : {std::pair{"022", fs::perms(0644)}, std::pair{"077", fs::perms(0600)},
                                         std::pair{"002", fs::perms(0664)}}) {
        SCOPED_TRACE(mask);
        fs::remove_all(dir_ / "data");
        fs::remove_all(dir_ / "config");
        const fs::path record = dir_ / (std::string("run-") + mask + ".replay");
        const std::string command = std::string("umask ") + mask + " && " + BARNFLING_BINARY_DIR +
                                    "/barnfling --headless --seconds 2 --script " + BARNFLING_SOURCE_DIR +
                                    "/tests/e2e/first_start/accept.json --record " + record.string() + dirs_ +
                                    " 2>&1";
        const testing_support::CommandRun run = testing_support::runCommand(command);
        ASSERT_EQ(run.code, 0) << run.output;
        ASSERT_TRUE(fs::exists(record)) << run.output;
        EXPECT_EQ(fs::status(record).permissions() & fs::perms::all, exported);
        for (const fs::path& own : {dir_ / "data" / "stats.dat"}) {
            ASSERT_TRUE(fs::exists(own)) << own << "\n" << run.output;
            EXPECT_EQ(fs::status(own).permissions() & fs::perms::all, fs::perms(0600)) << own;
        }
    }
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

// Windowed runs of a sanitizer build: the GL driver keeps memory to the end of the process.
#if defined(__SANITIZE_ADDRESS__)
const std::string WINDOWED_ENV = "ASAN_OPTIONS=detect_leaks=0 ";
#else
const std::string WINDOWED_ENV;
#endif
// SDL's offscreen driver draws with EGL and needs no display server.
const std::string OFFSCREEN = WINDOWED_ENV + "SDL_VIDEODRIVER=offscreen";

// Where nothing can show a window, the game says so in one line that names --headless.
TEST_F(AppCli, NoDisplayNamesHeadless) {
    const std::string cases[] = {
        "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
        // A display that is not there: no silent fallback to drawing offscreen.
        "-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:999999",
    };
    for (const std::string& env : cases) {
        const Result r = runGame("--seconds 1" + dirs_, env + " " + WINDOWED_ENV);
        EXPECT_EQ(r.code, 2) << env << "\n" << r.output;
        EXPECT_EQ(r.lines(), 1u) << env << "\n" << r.output;
        EXPECT_EQ(r.output.rfind("barnfling: ", 0), 0u) << r.output;
        EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
        EXPECT_FALSE(std::filesystem::exists(dir_ / "data" / "stats.dat"));
    }
}

// The log lines of a run that come from the game, not from the window or the sound device.
std::vector<std::string> gameLines(const Result& r) {
    std::vector<std::string> out;
    for (const std::string& line : r.lineList()) {
        const bool frontend = line.rfind("Window ", 0) == 0 || line.rfind("Audio: ", 0) == 0;
        // The sound library's own complaints about a machine without a sound card.
        const bool soundLibrary = line.rfind("ALSA lib ", 0) == 0;
        if (!frontend && !soundLibrary) {
            out.push_back(testing_support::withoutSaveFolder(line));
        }
    }
    return out;
}

// The window changes nothing in the game: the same script, seed and --seconds give the same game
// log drawn in a window as headless (a miss to the left by touch, then a straight kick by mouse
// that merges and wins level 0).
TEST_F(AppCli, SameScriptedRunGivesTheSameLogWithAndWithoutAWindow) {
    std::ofstream(dir_ / "script.json") << R"([
        {"t": 0.5, "type": "touch", "phase": "began", "x": 270, "y": 300},
        {"t": 0.7, "type": "touch", "phase": "moved", "x": 200, "y": 300},
        {"t": 0.9, "type": "touch", "phase": "ended", "x": 200, "y": 300},
        {"t": 2.5, "type": "mouse", "phase": "down", "x": 270, "y": 300},
        {"t": 2.7, "type": "mouse", "phase": "move", "x": 300, "y": 300},
        {"t": 2.9, "type": "mouse", "phase": "move", "x": 340, "y": 300},
        {"t": 3.0, "type": "mouse", "phase": "up", "x": 340, "y": 300}
    ])";
    const auto runOnce = [&](const std::string& mode, const std::string& env, const char* name) {
        const std::string dirs = " --data-dir " + (dir_ / name / "data").string() + " --config-dir " +
                                 (dir_ / name / "config").string();
        return runGame(mode + " --scene Scenes/Level --seed 11 --size 540x960 --seconds 6 --script " +
                           (dir_ / "script.json").string() + dirs,
                       env);
    };
    const Result headless = runOnce("--headless", "", "headless");
    ASSERT_EQ(headless.code, 0) << headless.output;
    const std::vector<std::string> expected = gameLines(headless);
    ASSERT_NE(std::find(expected.begin(), expected.end(), "Merge!"), expected.end()) << headless.output;
    ASSERT_NE(std::find(expected.begin(), expected.end(), "[Event triggered]: Level win!"), expected.end())
        << headless.output;

    const Result windowed = runOnce("", OFFSCREEN, "windowed");
    if (windowed.code == 2 && windowed.output.find("--headless") != std::string::npos) {
        GTEST_SKIP() << "no offscreen rendering here: " << windowed.output;
    }
    ASSERT_EQ(windowed.code, 0) << windowed.output;
    ASSERT_NE(windowed.output.find("Window 540x960 (offscreen"), std::string::npos) << windowed.output;
    EXPECT_EQ(gameLines(windowed), expected) << "headless:\n"
                                             << headless.output << "\nwindowed:\n"
                                             << windowed.output;
}

// --screenshot keeps the last frame of a windowed run; --demo-touches switches the demo overlay
// on, whose icon then shows under a finger held on the field.
TEST_F(AppCli, ScreenshotOfTheLastFrameShowsTheDemoTouchIcon) {
    // A finger held on the right of the field, away from the launcher's aiming line.
    std::ofstream(dir_ / "hold.json")
        << R"([{"t": 0.5, "type": "touch", "phase": "began", "x": 430, "y": 400}])";
    const auto shoot = [&](const std::string& flags, const char* name) {
        const std::string file = (dir_ / (std::string(name) + ".png")).string();
        const Result r =
            runGame("--scene Scenes/Level --size 540x960 --seconds 1.5 --script " +
                        (dir_ / "hold.json").string() + " --screenshot " + file + " " + flags + dirs_,
                    OFFSCREEN);
        return std::make_pair(r, file);
    };
    const auto [plain, plainFile] = shoot("", "plain");
    if (plain.code == 2 && plain.output.find("--headless") != std::string::npos) {
        GTEST_SKIP() << "no offscreen rendering here: " << plain.output;
    }
    ASSERT_EQ(plain.code, 0) << plain.output;
    EXPECT_NE(plain.output.find("Screenshot saved to " + plainFile), std::string::npos) << plain.output;
    const auto [demo, demoFile] = shoot("--demo-touches", "demo");
    ASSERT_EQ(demo.code, 0) << demo.output;

    const engine::Picture without = engine::Picture::readPng(plainFile);
    const engine::Picture with = engine::Picture::readPng(demoFile);
    ASSERT_EQ(without.width, 540);
    ASSERT_EQ(without.height, 960);
    ASSERT_EQ(with.width, 540);
    // Mean brightness of a small square under the finger (rows from the top in the picture).
    const auto brightnessAt = [](const engine::Picture& p, int cx, int cy) {
        long sum = 0;
        for (int y = cy - 10; y < cy + 10; ++y) {
            for (int x = cx - 10; x < cx + 10; ++x) {
                const engine::Color32 c = p.at(x, y);
                sum += c.r + c.g + c.b;
            }
        }
        return sum / 400;
    };
    const long grass = brightnessAt(without, 430, 960 - 400);
    const long icon = brightnessAt(with, 430, 960 - 400);
    EXPECT_GT(icon, grass + 100) << "no demo touch icon under the finger (" << grass << " -> " << icon << ")";
    // Elsewhere the two frames agree: the overlay changes only what it draws.
    EXPECT_NEAR(brightnessAt(with, 100, 300), brightnessAt(without, 100, 300), 3);
}

// The loudness of a WAV file written by OpenAL Soft's wave backend, in windows of 0.1 s (root mean
// square of the samples, full scale 1). Empty when the file is not a WAV of 16-bit or float samples.
std::vector<double> loudness(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(d[at]) | static_cast<unsigned char>(d[at + 1])
                                                                             << 8);
    };
    const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (d.size() < 12 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0) {
        return {};
    }
    unsigned channels = 0, rate = 0, bits = 0;
    std::string_view data;
    for (std::size_t at = 12; at + 8 <= d.size();) {
        const std::size_t size = u32(at + 4);
        if (d.compare(at, 4, "fmt ") == 0 && at + 24 <= d.size()) {
            channels = u16(at + 10);
            rate = u32(at + 12);
            bits = u16(at + 22);
        } else if (d.compare(at, 4, "data") == 0) {
            data = std::string_view(d).substr(at + 8, size);
        }
        at += 8 + size + (size & 1);
    }
    if (channels == 0 || rate == 0 || (bits != 16 && bits != 32)) {
        return {};
    }
    const std::size_t bytes = bits / 8;
    const std::size_t window = rate / 10 * channels;
    std::vector<double> out;
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t at = 0; at + bytes <= data.size(); at += bytes) {
        double v = 0;
        if (bits == 16) {
            std::int16_t s;
            std::memcpy(&s, data.data() + at, 2);
            v = s / 32768.0;
        } else {
            float f;
            std::memcpy(&f, data.data() + at, 4);
            v = f;
        }
        sum += v * v;
        if (++n == window) {
            out.push_back(std::sqrt(sum / static_cast<double>(n)));
            sum = 0;
            n = 0;
        }
    }
    return out;
}

// A windowed run plays through OpenAL: the music on its own, and the kick, the merge chime and the
// win jingle well above it when a tap kicks the egg into the egg of level 0. (OpenAL Soft writes
// what it mixes to a WAV file here, as a sound card would play it.)
TEST_F(AppCli, WindowedRunsPlayTheGamesSoundsThroughOpenAl) {
    std::ofstream(dir_ / "tap.json") << R"([
        {"t": 0.5, "type": "touch", "phase": "began", "x": 270, "y": 150},
        {"t": 0.6, "type": "touch", "phase": "ended", "x": 270, "y": 150}
    ])";
    const auto listen = [&](const std::string& flags, const char* name) {
        const std::string wav = (dir_ / (std::string(name) + ".wav")).string();
        std::ofstream(dir_ / (std::string(name) + ".conf"))
            << "[general]\ndrivers=wave\n[wave]\nfile=" << wav << "\n";
        const Result r =
            runGame("--scene Scenes/Level --seed 7 --size 540x960 --seconds 3 " + flags + dirs_,
                    OFFSCREEN + " ALSOFT_CONF=" + (dir_ / (std::string(name) + ".conf")).string());
        return std::make_pair(r, loudness(wav));
    };
    const auto [quiet, music] = listen("", "music");
    if (quiet.code == 2 && quiet.output.find("--headless") != std::string::npos) {
        GTEST_SKIP() << "no offscreen rendering here: " << quiet.output;
    }
    ASSERT_EQ(quiet.code, 0) << quiet.output;
    ASSERT_NE(quiet.output.find("Audio: playing on"), std::string::npos) << quiet.output;
    const auto [played, kicked] = listen("--script " + (dir_ / "tap.json").string(), "kick");
    ASSERT_EQ(played.code, 0) << played.output;
    ASSERT_NE(played.output.find("Merge!"), std::string::npos) << played.output;

    ASSERT_GE(music.size(), 20u) << "less than 2 s of sound";
    ASSERT_GE(kicked.size(), 20u) << "less than 2 s of sound";
    const double musicPeak = *std::max_element(music.begin(), music.end());
    const double kickPeak = *std::max_element(kicked.begin(), kicked.end());
    EXPECT_GT(musicPeak, 0.003) << "the music is silent";
    EXPECT_GT(kickPeak, 3 * musicPeak) << "the kick and the merge are not heard over the music";
}

} // namespace
