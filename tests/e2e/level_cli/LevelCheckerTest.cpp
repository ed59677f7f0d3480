// barnfling-levels, the level configuration checker, as a level designer runs it.
#include "engine/platform/Files.h"
#include "engine/platform/Json.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

struct Check {
    int code = -1;
    std::string out; // standard output and standard error
};

Check runChecker(const std::string& args) {
    const std::string command = std::string(BARNFLING_BINARY_DIR) + "/barnfling-levels " + args + " 2>&1";
    Check c;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot start " << command;
        return c;
    }
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        c.out.append(buffer.data(), n);
    }
    const int status = pclose(pipe);
    c.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    EXPECT_EQ(c.out, "10 levels, no problems\n");
}

TEST_F(LevelChecker, ProblemsAreListedOnePerLineWithExitCodeOne) {
    engine::Json levels = shipped();
    engine::Json& level3 = levels["_serializedList"][3]["Value"];
    for (engine::Json& obstacle : level3["obstacles"]) {
        if (obstacle["obstacleId"] == 9) {
            obstacle["layoutPortal"]["portalId"] = 5; // not the orange template's id
        }
    }
    level3["mergeObjects"][0]["position"]["z"] = -7.0; // in front of the launcher
    const Check c = runChecker(write("levels.json", levels.dump(2)));
    EXPECT_EQ(c.code, 1) << c.out;
    EXPECT_NE(c.out.find("level 3: animal 0: at (1.5, 1, -7) stands in the launcher's gate\n"),
              std::string::npos)
        << c.out;
    EXPECT_NE(
        c.out.find("level 3: Obstacles/PortalOrange: portal id 5, but the template registers under 102\n"),
        std::string::npos)
        << c.out;
    EXPECT_NE(
        c.out.find("level 3: Obstacles/PortalBlue: linked to 102, which no other portal of the level has\n"),
        std::string::npos)
        << c.out;
    EXPECT_EQ(c.out.find("no problems"), std::string::npos);
}

TEST_F(LevelChecker, AFileThatIsNoConfigurationGivesOneLineAndExitCodeTwo) {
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

// The plays run the real scene headless and report every level; even kicks at random win the
// first level every time.
TEST_F(LevelChecker, PlaysReportTheWinsOfEveryLevel) {
    const Check c = runChecker("--plays 2 --seed 3");
    EXPECT_EQ(c.code, 0) << c.out;
    EXPECT_NE(c.out.find("level 0: won 2 of 2 plays"), std::string::npos) << c.out;
    for (int level = 1; level < 10; ++level) {
        const std::size_t at = c.out.find("level " + std::to_string(level) + ": won ");
        ASSERT_NE(at, std::string::npos) << c.out;
        EXPECT_NE(c.out.find(" of 2 plays", at), std::string::npos) << c.out;
    }
}

} // namespace
