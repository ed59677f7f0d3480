// barnfling-levels, the level configuration checker, as a level designer runs it.
#include "engine/platform/Files.h"
#include "engine/platform/Json.h"
#include "engine/render/Picture.h"

#include "tests/support/CommandRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Check {
    int code = -1;
    std::string out; // standard output and standard error
};

// `env` goes before the command: "NAME=value ...".
Check runChecker(const std::string& args, const std::string& env = "") {
    const std::string command =
        env + " " + std::string(BARNFLING_BINARY_DIR) + "/barnfling-levels " + args + " 2>&1";
    Check c;
    const testing_support::CommandRun run = testing_support::runCommand(command);
    c.out = run.output;
    c.code = run.code;
    return c;
}

class LevelChecker : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "barnfling-levels-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    static engine::Json shipped() {
        return engine::parseJson(engine::files::readText(fs::path(BARNFLING_SOURCE_DIR) /
                                                         "content/assets/LevelConfigs/levels.json"),
                                 "levels.json");
    }
    std::string write(const std::string& name, const std::string& text) {
        const fs::path path = dir / name;
        engine::files::writeAtomic(path, text);
        return path.string();
    }

    fs::path dir;
};

TEST_F(LevelChecker, TheShippedLevelsHaveNoProblems) {
    const Check c = runChecker("");
    EXPECT_EQ(c.code, 0) << c.out;
    EXPECT_EQ(c.out, std::to_string(shipped()["_serializedList"].size()) + " levels, no problems\n");
    EXPECT_GE(shipped()["_serializedList"].size(), 90u);
}

TEST_F(LevelChecker, ProblemsAreListedOnePerLineWithExitCodeOne) {
    engine::Json levels = shipped();
    // The first level with a pair of portals.
    std::size_t withPortals = 0;
    const auto hasPortals = [&](std::size_t i) {
        for (const engine::Json& obstacle : levels["_serializedList"][i]["Value"]["obstacles"]) {
            if (obstacle["obstacleId"] == 9) {
                return true;
            }
        }
        return false;
    };
    while (withPortals < levels["_serializedList"].size() && !hasPortals(withPortals)) {
        ++withPortals;
    }
    ASSERT_LT(withPortals, levels["_serializedList"].size()) << "no shipped level has portals";
    engine::Json& level = levels["_serializedList"][withPortals]["Value"];
    for (engine::Json& obstacle : level["obstacles"]) {
        if (obstacle["obstacleId"] == 9) {
            obstacle["layoutPortal"]["portalId"] = 5; // not the orange template's id
        }
    }
    level["mergeObjects"][0]["position"]["x"] = 0.0; // in front of the launcher
    level["mergeObjects"][0]["position"]["z"] = -7.0;
    const Check c = runChecker(write("levels.json", levels.dump(2)));
    EXPECT_EQ(c.code, 1) << c.out;
    const std::string name = "level " + std::to_string(withPortals) + ": ";
    for (const std::string& line :
         {name + "animal 0: at (0, 1, -7) stands in the launcher's gate\n",
          name + "Obstacles/PortalOrange: portal id 5, but the template registers under 102\n",
          name + "Obstacles/PortalBlue: linked to 102, which no other portal of the level has\n"}) {
        EXPECT_NE(c.out.find(line), std::string::npos) << line << c.out;
    }
    EXPECT_EQ(c.out.find("no problems"), std::string::npos);
}

// A level the reader refuses is a problem of the configuration (exit code 1, as the check's
// own); a file that is no configuration at all is a wrong file (exit code 2). One line each.
TEST_F(LevelChecker, AFileThatIsNoConfigurationGivesOneLineAndExitCodeTwo) {
    engine::Json ghost = shipped();
    ghost["_serializedList"][2]["Value"]["mergeObjects"][0]["rotation"]["y"] = 1e39;
    const Check c = runChecker(write("ghost.json", ghost.dump(2)));
    EXPECT_EQ(c.code, 1) << c.out;
    EXPECT_EQ(std::count(c.out.begin(), c.out.end(), '\n'), 1) << c.out;
    EXPECT_NE(c.out.find("mergeObjects[0].rotation.y: 1e+39 is not a finite number\n"), std::string::npos)
        << c.out;
    for (const std::string& args :
         {write("broken.json", "{\"_serializedList\": [{\"Key\": 0,"), write("wrong.json", "[1, 2, 3]"),
          write("deep.json", std::string(100000, '[') + std::string(100000, ']')),
          (dir / "missing.json").string(), std::string("--plays many")}) {
        const Check c = runChecker(args);
        EXPECT_EQ(c.code, 2) << args << "\n" << c.out;
        EXPECT_EQ(std::count(c.out.begin(), c.out.end(), '\n'), 1) << args << "\n" << c.out;
        EXPECT_EQ(c.out.rfind("barnfling-levels: ", 0), 0u) << c.out;
    }
}

// A level of more animals than the field holds (20,000 eggs, 3.4 MB) is refused as it is read,
// in a moment and in a line, however many of them overlap.
TEST_F(LevelChecker, ALevelOfMoreAnimalsThanTheFieldHoldsIsRefusedInALine) {
    engine::Json levels = shipped();
    engine::Json& eggs = levels["_serializedList"][0]["Value"]["mergeObjects"];
    const engine::Json egg = eggs.at(0);
    eggs = engine::Json::array();
    for (int i = 0; i < 20000; ++i) {
        eggs.push_back(egg);
    }
    const Check c = runChecker(write("eggs.json", levels.dump(2)), "timeout -k 5 30");
    EXPECT_EQ(c.code, 1) << c.out;
    EXPECT_EQ(c.out, "barnfling-levels: " + (dir / "eggs.json").string() +
                         ": entry 0 \"Value\".mergeObjects: 20000 animals, more than the field can hold "
                         "(at most 500)\n");
}

// An output lost is a failed run with the reason, never a success: standard output and the
// table alike; a device is written into, not replaced by a file.
TEST_F(LevelChecker, AnOutputThatCannotBeWrittenFailsWithTheReason) {
    const std::string checker = std::string(BARNFLING_BINARY_DIR) + "/barnfling-levels";
    for (const std::string& command : {checker + " --json /dev/full 2>&1", checker + " 2>&1 >/dev/full",
                                       checker + " --plays 1 --level 0 --json - 2>/dev/null >/dev/full"}) {
        const testing_support::CommandRun run = testing_support::runCommand(command);
        EXPECT_EQ(run.code, 1) << command << "\n" << run.output;
        EXPECT_EQ(fs::status("/dev/full").type(), fs::file_type::character) << command;
    }
    const testing_support::CommandRun full = testing_support::runCommand(checker + " --json /dev/full 2>&1");
    EXPECT_NE(full.output.find("barnfling-levels: cannot write /dev/full: No space left on device\n"),
              std::string::npos)
        << full.output;
    const testing_support::CommandRun lost = testing_support::runCommand(checker + " 2>&1 >/dev/full");
    EXPECT_EQ(lost.output, "barnfling-levels: cannot write standard output: No space left on device\n");
    // Without plays the table holds the check's problems.
    const testing_support::CommandRun table = testing_support::runCommand(checker + " --json /dev/stdout");
    EXPECT_EQ(table.code, 0) << table.output;
    EXPECT_NE(table.output.find("\"problems\": []"), std::string::npos) << table.output;
}

// The plays run the real scene headless with the three players and report a row per level
// (plain lines, since the output is no terminal), and the same table as JSON for tools.
TEST_F(LevelChecker, PlaysReportEveryPlayerPerLevelAndWriteTheTableAsJson) {
    const std::string json = (dir / "plays.json").string();
    const Check c = runChecker("--plays 2 --seed 3 --level 0 --level 1 --json " + json);
    EXPECT_EQ(c.code, 0) << c.out;
    const engine::Json levels = shipped();
    for (int level : {0, 1}) {
        char head[48];
        std::snprintf(head, sizeof head, "level %2d (%3d s): random ", level,
                      levels["_serializedList"][level]["Value"]["levelParams"]["levelMaxTime"].get<int>());
        const std::size_t at = c.out.find(head);
        ASSERT_NE(at, std::string::npos) << c.out;
        EXPECT_NE(c.out.find("| aiming  2/2 won", at), std::string::npos) << c.out;
        EXPECT_NE(c.out.find("| person  2/2 won", at), std::string::npos) << c.out;
    }
    EXPECT_EQ(c.out.find("level  2"), std::string::npos) << c.out;
    EXPECT_EQ(c.out.find('\r'), std::string::npos) << "no progress bar off a terminal";

    const engine::Json table = engine::parseJson(engine::files::readText(json), json);
    ASSERT_EQ(table.at("levels").size(), 2u);
    const engine::Json& first = table.at("levels").at(0);
    EXPECT_EQ(first.at("level"), 0);
    EXPECT_EQ(first.at("plays"), 2);
    for (const char* player : {"random", "aiming", "person"}) {
        const engine::Json& stats = first.at(player);
        EXPECT_EQ(stats.at("wins"), 2) << player;
        EXPECT_GT(stats.at("medianTimeLeft").get<double>(), 20.0) << player;
        EXPECT_GE(stats.at("medianEggs").get<double>(), 1.0) << player;
        for (const char* count : {"fouls", "topLevelMerges", "cleanups"}) {
            EXPECT_TRUE(stats.at(count).is_number_integer()) << player << " " << count;
        }
        EXPECT_EQ(stats.at("winSeconds").size(), 2u) << player;
        // Each play in order: the two were won, spent eggs and took time off the limit.
        const engine::Json& results = stats.at("results");
        ASSERT_EQ(results.size(), 2u) << player;
        for (const engine::Json& r : results) {
            EXPECT_TRUE(r.at("won").get<bool>()) << player;
            EXPECT_GE(r.at("eggsSpent").get<int>(), 1) << player;
            EXPECT_GT(r.at("timeLeft").get<double>(), 0.0) << player;
            EXPECT_LT(r.at("timeLeft").get<double>(),
                      levels["_serializedList"][0]["Value"]["levelParams"]["levelMaxTime"].get<double>())
                << player;
        }
    }
}

// What the command line asks for is checked before anything is played: a level the configuration
// does not have and an output that cannot be written are usage errors (one line, exit code 2).
TEST_F(LevelChecker, AMissingLevelOrAnUnwritableOutputIsAUsageErrorBeforeAnyPlay) {
    fs::create_directories(dir / "locked");
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const bool rootIgnoresModes = ::access((dir / "locked").c_str(), W_OK) == 0;
    struct Case {
        std::string args;
        std::string message;
    };
    std::vector<Case> cases{
        {"--plays 2 --level 99", "--level 99: the configuration has no such level"},
        {"--plays 2 --level 0 --json " + (dir / "no-such-folder" / "t.json").string(), "no-such-folder"},
        {"--plays 2 --level 0 --json " + dir.string(), "not a file name"},
    };
    if (!rootIgnoresModes) {
        cases.push_back({"--plays 2 --level 0 --json " + (dir / "locked" / "t.json").string(), "locked"});
        cases.push_back({"--previews " + (dir / "locked" / "pictures").string(), "locked"});
    }
    for (const Case& c : cases) {
        const Check r = runChecker(c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
        EXPECT_EQ(r.out.find("level  0 ("), std::string::npos) << "played before the error: " << r.out;
    }
    fs::permissions(dir / "locked", fs::perms::owner_all);
}

// --json - writes the table to standard output, alone: the rows go to standard error. A table
// written to a file follows the umask.
TEST_F(LevelChecker, JsonToStandardOutputAndToAFileThatFollowsTheUmask) {
    const std::string base = std::string(BARNFLING_BINARY_DIR) + "/barnfling-levels --plays 1 --level 0";
    const testing_support::CommandRun toStdout = testing_support::runCommand(base + " --json - 2>/dev/null");
    ASSERT_EQ(toStdout.code, 0) << toStdout.output;
    const engine::Json table = engine::parseJson(toStdout.output, "standard output");
    EXPECT_EQ(table.at("levels").at(0).at("level"), 0);
    EXPECT_FALSE(fs::exists("-")) << "a file named - was written";
    const testing_support::CommandRun rows = testing_support::runCommand(base + " --json - 2>&1 >/dev/null");
    EXPECT_NE(rows.output.find("level  0 ("), std::string::npos) << rows.output;

    const fs::path json = dir / "table.json";
    const testing_support::CommandRun toFile =
        testing_support::runCommand("umask 022 && " + base + " --json " + json.string() + " 2>&1");
    ASSERT_EQ(toFile.code, 0) << toFile.output;
    EXPECT_EQ(fs::status(json).permissions() & fs::perms::all, fs::perms(0644));
}

// The plays are spread over processes, each seeded by its index: one process or several, the
// table is the same to the last second.
TEST_F(LevelChecker, TheTableIsTheSameOnAnyNumberOfProcesses) {
    std::string tables[2];
    const int jobs[2] = {1, 3};
    for (int i = 0; i < 2; ++i) {
        const std::string json = (dir / ("plays-" + std::to_string(jobs[i]) + ".json")).string();
        const Check c = runChecker("--plays 3 --seed 5 --level 3 --level 4 --jobs " +
                                   std::to_string(jobs[i]) + " --json " + json);
        ASSERT_NE(c.code, 2) << c.out;
        tables[i] = engine::files::readText(json);
    }
    EXPECT_EQ(tables[0], tables[1]);
    EXPECT_NE(tables[0].find("\"person\""), std::string::npos);
}

// A level the players cannot win in its time is below the bars: a line for each and exit code 1.
TEST_F(LevelChecker, ALevelBelowTheBarIsNamedWithExitCodeOne) {
    engine::Json levels = shipped();
    levels["_serializedList"][1]["Value"]["levelParams"]["levelMaxTime"] = 1;
    const Check c = runChecker(write("short.json", levels.dump(2)) + " --plays 2 --level 1");
    EXPECT_EQ(c.code, 1) << c.out;
    EXPECT_NE(c.out.find("level 1: the aiming player won only 0 of 2 plays (the bar is 80 %)"),
              std::string::npos)
        << c.out;
    EXPECT_NE(c.out.find("level 1: the person won only 0 of 2 plays (the bar is 90 %)"), std::string::npos)
        << c.out;
}

// The curve as a whole: forty levels that are all the first one's single straight kick are won
// by random kicks as often as by aimed ones and never get harder, which misses every bar of the
// curve. Played only in part (--level), the curve is not judged.
TEST_F(LevelChecker, ACurveThatLuckWinsAndThatNeverGetsHarderIsNamed) {
    engine::Json levels = shipped();
    engine::Json list = engine::Json::array();
    for (int i = 0; i < 70; ++i) {
        engine::Json entry = engine::Json::object();
        entry["Key"] = i;
        entry["Value"] = levels["_serializedList"][0]["Value"];
        list.push_back(entry);
    }
    levels["_serializedList"] = list;
    const std::string file = write("flat.json", levels.dump(2));
    const Check c = runChecker(file + " --plays 1 --jobs 4");
    EXPECT_EQ(c.code, 1) << c.out;
    for (const char* line : {"levels 10 to 69: random kicks won 100 % of the plays (the bar is at most 45 %)",
                             "levels 40 to 69: random kicks won 100 % of the plays (the bar is at most 25 %)",
                             "levels 40 to 69: the person won 100 % of the plays (the bar is 55 to 85 %)",
                             "levels 40 to 69: the person won 100 % of the plays, no fewer than the 100 % of "
                             "levels 5 to 34 (the levels must get harder)"}) {
        EXPECT_NE(c.out.find(line), std::string::npos) << line << "\n" << c.out;
    }
    const Check part = runChecker(file + " --plays 1 --level 50");
    EXPECT_EQ(part.code, 0) << part.out;
    EXPECT_EQ(part.out.find("levels "), std::string::npos) << part.out;
}

// Pictures of the levels through the game's renderer: one PNG per level where a display (or
// SDL's offscreen driver) can be had, and one line naming the problem where none can.
TEST_F(LevelChecker, PreviewsArePicturesOfEveryLevelOrOneLineWithoutADisplay) {
    engine::Json levels = shipped();
    while (levels["_serializedList"].size() > 2) {
        levels["_serializedList"].erase(levels["_serializedList"].size() - 1);
    }
    const std::string file = write("two.json", levels.dump(2));
    const fs::path out = dir / "previews";
    const Check c = runChecker(file + " --previews " + out.string());
    if (c.code == 2) {
        EXPECT_NE(c.out.find("barnfling-levels: no display to draw the previews on: "), std::string::npos)
            << c.out;
    } else {
        ASSERT_EQ(c.code, 0) << c.out;
        EXPECT_NE(c.out.find("2 previews written to "), std::string::npos) << c.out;
        for (const char* name : {"level-00.png", "level-01.png"}) {
            const engine::Picture picture = engine::Picture::readPng((out / name).string());
            EXPECT_EQ(picture.width, 540) << name;
            EXPECT_EQ(picture.height, 960) << name;
        }
    }
    // A video driver that is not there stands for a machine without any display.
    const Check none = runChecker(file + " --previews " + (dir / "none").string(), "SDL_VIDEODRIVER=none");
    EXPECT_EQ(none.code, 2) << none.out;
    EXPECT_NE(none.out.find("barnfling-levels: no display to draw the previews on: "), std::string::npos)
        << none.out;
    // That one line besides the check's own.
    EXPECT_EQ(none.out.find("barnfling-levels: "), none.out.rfind("barnfling-levels: ")) << none.out;
    EXPECT_EQ(std::count(none.out.begin(), none.out.end(), '\n'), 2) << none.out;
    EXPECT_FALSE(fs::exists(dir / "none"));
}

} // namespace
