// The whole first start of the built game, headless, as a new player goes through it: the farm
// sends them to the terms, accepting brings them back, the farm asks for its name, naming it
// builds the gate, the play button starts level 0, a won level returns to the farm with a wish,
// and the wish is bought. The game is quit and started again between the steps, and the save
// file (read with barnfling-save) and analytics.jsonl are checked from outside:
//   build/barnfling --headless --data-dir D --config-dir C --script FILE --seconds S
#include "engine/platform/Json.h"

#include "tests/support/CommandRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Output {
    int code = -1;
    std::vector<std::string> lines;
    std::size_t count(const std::string& line) const {
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }
    // Where the line first appears from `from` on; lines.size() when it does not.
    std::size_t indexOf(const std::string& line, std::size_t from = 0) const {
        from = std::min(from, lines.size());
        return static_cast<std::size_t>(
            std::find(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end(), line) - lines.begin());
    }
    std::string all() const {
        std::string text;
        for (const std::string& l : lines) {
            text += l + "\n";
        }
        return text;
    }
};

Output runCommand(const std::string& command) {
    Output out;
    const testing_support::CommandRun run = testing_support::runCommand(command + " 2>&1");
    out.code = run.code;
    out.lines = run.lines;
    return out;
}

class FirstStart : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "barnfling-first-start-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // One start of the game on the test's data, with the first scene it opens by default; the
    // script is one of this folder's, or a path. `size` is the screen (headless: --size).
    Output play(const std::string& script, double seconds, const std::string& size = {}) const {
        std::string command = std::string(BARNFLING_BINARY_DIR) +
                              "/barnfling --headless --seed 7 --data-dir " + (dir / "data").string() +
                              " --config-dir " + (dir / "config").string() + " --seconds " +
                              std::to_string(seconds);
        if (!size.empty()) {
            command += " --size " + size;
        }
        if (!script.empty()) {
            const fs::path path = fs::path(script).is_absolute()
                                      ? fs::path(script)
                                      : fs::path(BARNFLING_SOURCE_DIR) / "tests/e2e/first_start" / script;
            command += " --script " + path.string();
        }
        return runCommand(command);
    }
    engine::Json save() const {
        const Output dump = runCommand(std::string(BARNFLING_BINARY_DIR) + "/barnfling-save dump " +
                                       (dir / "data/stats.dat").string());
        EXPECT_EQ(dump.code, 0) << dump.all();
        try {
            return engine::Json::parse(dump.all());
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what() << "\n" << dump.all();
            return {};
        }
    }
    // The events' names in analytics.jsonl, in order; every line must be a JSON object with a
    // name and a timestamp.
    std::vector<std::string> events() const {
        std::ifstream in(dir / "data/analytics.jsonl");
        std::vector<std::string> names;
        for (std::string line; std::getline(in, line);) {
            const engine::Json event = engine::Json::parse(line);
            EXPECT_TRUE(event.contains("timestamp")) << line;
            names.push_back(event.at("name").get<std::string>());
        }
        return names;
    }
    static bool itemActive(const engine::Json& state, const std::string& section, const std::string& item) {
        for (const auto& s : state["farmConfig"]["sectionConfigs"]["_serializedList"]) {
            if (s["Key"] == section) {
                for (const auto& i : s["Value"]["itemConfigs"]["_serializedList"]) {
                    if (i["Key"] == item) {
                        return i["Value"]["isActive"].get<bool>();
                    }
                }
            }
        }
        return false;
    }
    static void expectNoErrors(const Output& run) {
        for (const std::string& line : run.lines) {
            EXPECT_EQ(line.find("rror"), std::string::npos) << line;
        }
    }

    fs::path dir;
};

TEST_F(FirstStart, FromTheTermsToTheFirstWishAcrossRestarts) {
    // 1. A new player: the farm hands over to the terms; accepting brings the farm back.
    const Output consent = play("accept.json", 2.0);
    ASSERT_EQ(consent.code, 0) << consent.all();
    const std::size_t terms = consent.indexOf("Scene loaded: Consent");
    EXPECT_LT(consent.indexOf("Scene loaded: Scenes/Farm"), terms) << consent.all();
    // The consent screen goes back by the farm's short name: the same scene.
    EXPECT_LT(terms, consent.indexOf("Scene loaded: Scenes/Farm", terms));
    EXPECT_EQ(consent.count("Scene loaded: Consent"), 1u);
    expectNoErrors(consent);
    EXPECT_TRUE(save()["termsOfUseAccepted"]["m_value"].get<bool>());

    // 2. Started again: no terms any more; the farm asks for its name, the gate goes up, level 0 is
    // won, and back on the farm the wish panel offers the next items, one of which is bought.
    const Output first = play("first_farm.json", 11.5);
    ASSERT_EQ(first.code, 0) << first.all();
    EXPECT_EQ(first.count("Scene loaded: Consent"), 0u) << first.all();
    const std::size_t gate = first.indexOf("[Event triggered]: Item Gate activated!");
    const std::size_t level = first.indexOf("Scene loaded: Scenes/Level");
    const std::size_t win = first.indexOf("[Event triggered]: Level win!");
    const std::size_t back = first.indexOf("Scene loaded: Scenes/Farm", win);
    const std::size_t wish = first.indexOf("Showing wish window");
    ASSERT_LT(gate, level) << first.all();
    ASSERT_LT(level, win);
    ASSERT_LT(win, back);
    ASSERT_LT(back, wish);
    std::string bought;
    for (std::size_t i = wish; i < first.lines.size(); ++i) {
        const std::string& line = first.lines[i];
        const std::string head = "[Event triggered]: Item ";
        if (line.rfind(head, 0) == 0) {
            bought = line.substr(head.size(), line.size() - head.size() - std::string(" activated!").size());
        }
    }
    ASSERT_FALSE(bought.empty()) << "a wish was bought\n" << first.all();
    expectNoErrors(first);

    const engine::Json state = save();
    EXPECT_EQ(state["farmConfig"]["farmName"], "Anna's Farm");
    EXPECT_EQ(state["availableLevel"], 1);
    EXPECT_TRUE(itemActive(state, "Entrance", "Gate"));
    EXPECT_TRUE(itemActive(state, "Entrance", bought)) << bought;
    // The won star went on the wish; the eggs are the start's 100, less the one kicked, with the
    // gate's and the wish's rewards (each at least one egg).
    EXPECT_EQ(state["stars"]["m_value"], 0);
    EXPECT_GE(state["eggs"]["m_value"].get<int>(), 100 - 1 + 2);
    EXPECT_GT(state["coins"]["m_value"].get<int>(), 50) << "the level's coins reached the counters";

    const std::vector<std::string> expected = {"first_run",
                                               "farm_loaded",
                                               "farm_loaded",
                                               "farm_loaded",
                                               "farm_item_activated_Gate",
                                               "level_started_0",
                                               "level_completed_0",
                                               "farm_loaded",
                                               "farm_item_activated_" + bought};
    std::vector<std::string> got = events();
    EXPECT_EQ(got, expected);

    // 3. Started once more: the named farm opens with nothing in the way of the play button.
    const Output again = play("play_next.json", 2.0);
    ASSERT_EQ(again.code, 0) << again.all();
    EXPECT_EQ(again.count("Scene loaded: Consent"), 0u);
    EXPECT_LT(again.indexOf("Scene loaded: Scenes/Farm"), again.indexOf("Scene loaded: Scenes/Level"))
        << again.all();
    EXPECT_EQ(again.count("[Event triggered]: Item Gate activated!"), 0u);
    expectNoErrors(again);
    EXPECT_EQ(save()["farmConfig"]["farmName"], "Anna's Farm");
}

// A new player in a phone, a square or a landscape window goes from the terms to the first level
// with taps that press only what a finger could reach there: a button off the screen or under
// another element would log that it is not reachable and leave the player stuck.
TEST_F(FirstStart, EveryWindowShapeReachesTheFirstLevelWithReachableButtons) {
    for (const char* size : {"360x640", "540x960", "800x800", "1024x768", "1280x720"}) {
        SCOPED_TRACE(size);
        fs::remove_all(dir / "data");
        fs::remove_all(dir / "config");
        // The terms come first; Accept is tapped, then the name is typed and Submit and the play
        // button are tapped.
        const Output consent = play("accept.json", 2.0, size);
        ASSERT_EQ(consent.code, 0) << consent.all();
        const std::size_t terms = consent.indexOf("Scene loaded: Consent");
        EXPECT_LT(terms, consent.indexOf("Scene loaded: Scenes/Farm", terms)) << consent.all();
        expectNoErrors(consent);

        const fs::path script = dir / "to_level.json";
        std::ofstream(script) << R"([
            {"t": 0.5, "type": "text", "text": "Anna's Farm"},
            {"t": 1.0, "type": "tap", "button": "SubmitButton"},
            {"t": 1.5, "type": "tap", "button": "PlayButton"}
        ])";
        const Output level = play(script.string(), 3.0, size);
        ASSERT_EQ(level.code, 0) << level.all();
        EXPECT_LT(level.indexOf("[Event triggered]: Item Gate activated!"),
                  level.indexOf("Scene loaded: Scenes/Level"))
            << level.all();
        EXPECT_EQ(level.count("Scene loaded: Scenes/Level"), 1u) << level.all();
        expectNoErrors(level);
    }
}

} // namespace
