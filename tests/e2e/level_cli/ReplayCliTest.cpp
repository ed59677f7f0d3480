// --record and --replay headless: a run played again gives the same log from the recorded save,
// and a replay that cannot be played is one line with exit code 1.
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/GameDataStructure.h"
#include "Scripts/Utils/EncryptionUtility.h"

#include "engine/platform/Files.h"
#include "engine/platform/Json.h"

#include "tests/support/TestDir.h"

#include "tests/support/CommandRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

struct GameRun {
    int code = -1;
    std::string out;
    // The game's log, without the recording's own line (a replay saves into folders of its own).
    std::vector<std::string> lines() const {
        std::vector<std::string> all;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("Replay written to ", 0) != 0) {
                all.push_back(testing_support::withoutSaveFolder(line));
            }
        }
        return all;
    }
};

GameRun game(const std::string& args, const std::string& environment = "") {
    const std::string command = environment + "timeout -k 5 120 " + std::string(BARNFLING_BINARY_DIR) +
                                "/barnfling " + args + " 2>&1";
    GameRun r;
    const testing_support::CommandRun run = testing_support::runCommand(command);
    r.out = run.output;
    r.code = run.code;
    return r;
}

} // namespace

TEST(ReplayCli, AReplayGivesTheRecordedLogAndABadOneIsOneLine) {
    testing_support::TestDir dir;
    const std::string replay = dir.file("run.replay");
    const std::string script = std::string(BARNFLING_SOURCE_DIR) + "/tests/e2e/level_cli/win_level0.json";
    const GameRun recorded =
        game("--headless --scene Scenes/Level --data-dir " + dir.file("data") + " --config-dir " +
             dir.file("config") + " --script " + script + " --seconds 4 --record " + replay);
    ASSERT_EQ(recorded.code, 0) << recorded.out;
    ASSERT_NE(recorded.out.find("[Event triggered]: Level win!"), std::string::npos) << recorded.out;

    // The replay plays from the save and settings it recorded, in folders of its own: the current
    // directory and the player's folders are left alone.
    const GameRun again = game("--headless --replay " + replay + " --data-dir " + dir.file("elsewhere"));
    ASSERT_EQ(again.code, 0) << again.out;
    EXPECT_EQ(again.lines(), recorded.lines());
    EXPECT_FALSE(std::filesystem::exists(dir.file("elsewhere") + "/stats.dat"));

    std::string text = engine::files::readText(replay);
    const std::string otherBuild =
        std::regex_replace(text, std::regex("\"build\":\"[0-9a-f]+\""), "\"build\":\"0\"");
    engine::files::writeAtomic(dir.file("other.replay"), otherBuild);
    engine::files::writeAtomic(dir.file("cut.replay"), text.substr(0, text.size() / 2));
    engine::files::writeAtomic(
        dir.file("steps.replay"),
        std::regex_replace(text, std::regex("\"frames\":\\[\\["), "\"frames\":[[\"x\"],["));
    for (const auto& [file, problem] :
         {std::pair{dir.file("other.replay"), "recorded by another build"},
          std::pair{dir.file("cut.replay"), "parse error"}, std::pair{dir.file("steps.replay"), "damaged"},
          std::pair{dir.file("missing.replay"), "missing.replay"}}) {
        const GameRun bad = game("--headless --replay " + file);
        EXPECT_EQ(bad.code, 1) << bad.out;
        EXPECT_EQ(std::count(bad.out.begin(), bad.out.end(), '\n'), 1) << bad.out;
        EXPECT_EQ(bad.out.rfind("barnfling: ", 0), 0u) << bad.out;
        EXPECT_NE(bad.out.find(problem), std::string::npos) << bad.out;
    }
    EXPECT_EQ(game("--headless --replay " + replay + " --script " + script).code, 2);
}

// Gamepad events are recorded and played again as they came.
TEST(ReplayCli, AGamepadRunReplaysTheSame) {
    testing_support::TestDir dir;
    const std::string replay = dir.file("pad.replay");
    const std::string script =
        std::string(BARNFLING_SOURCE_DIR) + "/tests/e2e/level_windows/gamepad_pause.json";
    const GameRun recorded = game(
        "--headless --scene Scenes/Level --seed 7 --ads ready --ad-seconds 1 --data-dir " + dir.file("data") +
        " --config-dir " + dir.file("config") + " --script " + script + " --seconds 10 --record " + replay);
    ASSERT_EQ(recorded.code, 0) << recorded.out;
    ASSERT_NE(recorded.out.find("Scene loaded: Scenes/Farm"), std::string::npos) << recorded.out;
    EXPECT_NE(engine::files::readText(replay).find("[\"padDown\",0,0.0,0.0,\"start\"]"), std::string::npos);
    const GameRun again = game("--headless --replay " + replay + " --ads ready --ad-seconds 1");
    ASSERT_EQ(again.code, 0) << again.out;
    // The script's own error line is the script's, not the recording's.
    std::vector<std::string> expected = recorded.lines();
    std::erase_if(expected, [](const std::string& l) { return l.rfind("[error] script:", 0) == 0; });
    EXPECT_EQ(again.lines(), expected);
}

// A recording holds the save and the settings, not what the run writes into the data folder (the
// analytics log, screenshots), so a folder with a big log still gives a replay that plays; and a
// replay, played or refused, leaves no folder of its own behind.
TEST(ReplayCli, ARecordingHoldsOnlyWhatTheRunReadsAndAReplayLeavesNoFolder) {
    testing_support::TestDir dir;
    std::filesystem::create_directories(dir.file("data"));
    std::filesystem::create_directories(dir.file("tmp"));
    GameSystem::GameDataStructure state;
    state.termsOfUseAccepted.setValue(true);
    const std::string save =
        Utils::EncryptionUtility::encrypt(state.toJsonText(), GameSystem::GameDataManager::ENCRYPTION_KEY);
    engine::files::writeAtomic(dir.file("data/stats.dat"), save);
    const std::string eventLine = R"({"name":"farm_loaded","parameters":{},"timestamp":"x","realtime":0})";
    std::string log;
    while (log.size() < 18u * 1024u * 1024u) {
        log += eventLine + "\n";
    }
    engine::files::writeAtomic(dir.file("data/analytics.jsonl"), log);
    engine::files::writeAtomic(dir.file("data/screenshot-20260101-000000.png"), "png");

    const std::string replay = dir.file("run.replay");
    const std::string script = std::string(BARNFLING_SOURCE_DIR) + "/tests/e2e/level_cli/win_level0.json";
    const GameRun recorded =
        game("--headless --scene Scenes/Level --data-dir " + dir.file("data") + " --config-dir " +
             dir.file("config") + " --script " + script + " --seconds 4 --record " + replay);
    ASSERT_EQ(recorded.code, 0) << recorded.out;
    EXPECT_LT(std::filesystem::file_size(replay), 1u << 20);
    const engine::Json json = engine::parseJson(engine::files::readText(replay));
    std::vector<std::string> names;
    for (const auto& [name, contents] : json.at("dataFiles").items()) {
        names.push_back(name);
    }
    EXPECT_EQ(names, std::vector<std::string>{"stats.dat"});

    const std::string tmp = "TMPDIR=" + dir.file("tmp") + " ";
    const GameRun again = game("--headless --replay " + replay, tmp);
    ASSERT_EQ(again.code, 0) << again.out;
    EXPECT_EQ(again.lines(), recorded.lines());
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("tmp")));

    // A NUL in a recorded file name is a damaged replay, said before any folder is made.
    std::string text = engine::files::readText(replay);
    text.replace(text.find("\"stats.dat\""), 11, "\"stats\\u0000.dat\"");
    engine::files::writeAtomic(dir.file("nul.replay"), text);
    const GameRun bad = game("--headless --replay " + dir.file("nul.replay"), tmp);
    EXPECT_EQ(bad.code, 1) << bad.out;
    EXPECT_EQ(std::count(bad.out.begin(), bad.out.end(), '\n'), 1) << bad.out;
    EXPECT_NE(bad.out.find("no plain file name"), std::string::npos) << bad.out;
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("tmp")));
}
