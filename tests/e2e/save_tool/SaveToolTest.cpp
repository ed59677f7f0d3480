/*
 * Runs the built barnfling-save command on files in a temporary folder and judges it by exit code,
 * standard output and standard error. The game's own GameDataManager, living in the test process,
 * is the yardstick: it writes the save that `dump` must turn into JSON, and it loads the save that
 * `encode` made from JSON. Both sides meet only through files, so the manager has to be discarded
 * whenever it should read the disk afresh. Input that cannot be used ends with exit code 1 and a
 * wrong command line with 2, each with a single line on standard error.
 */
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/Utils/EncryptionUtility.h"

#include "tests/support/CommandRun.h"
#include "tests/support/Fifo.h"
#include "tests/support/TestDir.h"

#include "engine/core/Log.h"
#include "engine/platform/Crypto.h"
#include "engine/platform/Files.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using GameSystem::GameDataManager;
using testing_support::readAll;
using testing_support::writeAll;

// What one run left behind, with the two streams kept apart so that a test can require one of them
// to be empty.
struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class SaveTool : public testing::Test {
protected:
    // The old instance goes after the data folder is set, so the next getInstance() starts from
    // this test's folder and not from a state an earlier test left in memory.
    void SetUp() override {
        engine::log::setConsole(false);
        engine::paths::setDataDir(dir.string());
        GameDataManager::discardInstance();
    }
    void TearDown() override {
        GameDataManager::discardInstance();
        engine::paths::setDataDir("");
        engine::log::setConsole(true);
    }

    // Runs build/barnfling-save with the arguments (quoted for the shell) and, when given, a file
    // on standard input.
    Result run(const std::vector<std::string>& args, const std::string& stdinFile = "/dev/null") {
        // Single quotes keep spaces and shell characters in a path literal. An argument must not
        // hold a single quote itself, as that would end the quoting.
        std::string command = "'" + std::string(BARNFLING_BINARY_DIR) + "/barnfling-save'";
        for (const std::string& arg : args) {
            command += " '" + arg + "'";
        }
        // With /dev/null as the default input, a command that reads standard input meets its end
        // at once. Each run overwrites `out` and `err` in the test folder, so inputs need other
        // names.
        command +=
            " < '" + stdinFile + "' > '" + (dir / "out").string() + "' 2> '" + (dir / "err").string() + "'";
        const int status = std::system(command.c_str());
        Result result;
        // std::system() gives a wait status, not the exit code. -1 stands for a shell that could
        // not be started or did not exit normally, and so matches none of the expected codes.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = readAll(dir / "out");
        result.err = readAll(dir / "err");
        // Checked here so that every run through this helper is covered, refusals included. These
        // are EXPECTs because gtest's ASSERT macros cannot be used in a function that returns a
        // value.
        const std::string key(GameDataManager::ENCRYPTION_KEY);
        EXPECT_EQ(result.out.find(key), std::string::npos) << "the key is never shown";
        EXPECT_EQ(result.err.find(key), std::string::npos) << "the key is never shown";
        return result;
    }

    // Encrypts with the game's key, so `dump` gets past decryption and a test can reach the checks
    // on the JSON behind it.
    std::string encrypted(const std::string& plain) {
        return Utils::EncryptionUtility::encrypt(plain, GameDataManager::ENCRYPTION_KEY);
    }

    // Must stay declared before `dir`, which is initialised from it: members are initialised in
    // the order of declaration.
    testing_support::TestDir temp;
    const fs::path dir = temp.path();
};

TEST_F(SaveTool, DumpAndEncodeRoundTripAStateWrittenByTheGame) {
    GameDataManager& game = GameDataManager::getInstance();
    game.coins().setValue(321);
    game.stats.availableLevel = 9;
    GameSystem::SectionConfig garden{"Garden", {}, false};
    // A section with an item inside and a farm name beyond ASCII take nested lists and multi-byte
    // text through the round trip too.
    garden.itemConfigs.add("Well", {"Well", true});
    game.farmConfig().sectionConfigs.add("Garden", garden);
    game.farmConfig().farmName = "Über Farm";
    game.saveState();
    // The file is read only after finishSaving() has reported success; saveState() alone does not
    // show that the save is on disk.
    ASSERT_TRUE(game.finishSaving());
    const fs::path save = GameDataManager::saveFilePath();
    const std::string file = readAll(save);

    Result dumped = run({"dump", save.string()});
    ASSERT_EQ(dumped.exitCode, 0) << dumped.err;
    EXPECT_EQ(dumped.out, game.stats.toJsonText() + "\n");
    EXPECT_EQ(dumped.err, "");
    EXPECT_EQ(readAll(save), file);

    // This text ends with the newline `dump` added. `encode` must not carry it into the
    // ciphertext, or the comparison with the game's file below would fail. That comparison also
    // relies on equal text and key giving equal bytes.
    writeAll(dir / "state.json", dumped.out);
    Result fromFile = run({"encode", (dir / "state.json").string()});
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, file); // byte for byte, no final newline
    // No file argument and "-" both mean standard input.
    Result fromStdin = run({"encode"}, (dir / "state.json").string());
    EXPECT_EQ(fromStdin.out, file);
    Result fromDash = run({"encode", "-"}, (dir / "state.json").string());
    EXPECT_EQ(fromDash.out, file);
}

TEST_F(SaveTool, AnEncodedHandWrittenStateIsLoadedByTheGame) {
    GameDataManager& defaults = GameDataManager::getInstance();
    // Starting from the game's complete default state matters, since `encode` refuses a state with
    // a member missing.
    engine::Json state = defaults.stats.toJson();
    state["eggs"]["m_value"] = 5;
    state["termsOfUseAccepted"]["m_value"] = true;
    state["adsWatched"] = 3;
    writeAll(dir / "state.json", state.dump()); // compact, not the game's layout
    // Without this, getInstance() below would hand back the defaults still in memory and never
    // read the encoded file.
    GameDataManager::discardInstance();

    Result encoded = run({"encode", (dir / "state.json").string()});
    ASSERT_EQ(encoded.exitCode, 0) << encoded.err;
    writeAll(GameDataManager::saveFilePath(), encoded.out);
    GameDataManager& loaded = GameDataManager::getInstance();
    EXPECT_EQ(loaded.eggs().value(), 5);
    EXPECT_TRUE(loaded.termsOfUseAccepted().value());
    EXPECT_EQ(loaded.stats.adsWatched, 3);
    // What the tool wrote is what the game itself writes for that state.
    EXPECT_EQ(Utils::EncryptionUtility::encrypt(loaded.stats.toJsonText(), GameDataManager::ENCRYPTION_KEY),
              encoded.out);
}

TEST_F(SaveTool, ADamagedInputGivesOneLineAndExitCodeOneAndStaysAsItWas) {
    const std::string state = GameDataManager::getInstance().stats.toJsonText();
    engine::Json repeated = engine::Json::parse(state);
    engine::Json section = {{"sectionName", "Barn"},
                            {"itemConfigs", {{"_serializedList", engine::Json::array()}}},
                            {"isComplete", false}};
    // Valid JSON in which no object repeats a member: the two "Barn" keys are values in separate
    // list entries, so only a check that knows this list's layout can find them.
    repeated["farmConfig"]["sectionConfigs"]["_serializedList"] = {{{"Key", "Barn"}, {"Value", section}},
                                                                   {{"Key", "Barn"}, {"Value", section}}};
    engine::Json wrongType = engine::Json::parse(state);
    wrongType["eggs"]["m_value"] = "plenty";
    engine::Json missing = engine::Json::parse(state);
    missing.erase("adsWatched");
    engine::Json unknown = engine::Json::parse(state);
    unknown["bonus"] = 1;

    // Longer than the farm name prompt takes: the game could not have written it.
    engine::Json longName = engine::Json::parse(state);
    longName["farmConfig"]["farmName"] = std::string(200000, 'a');
    const std::string tooLong =
        "not a game state: game state.farmConfig.farmName: a farm name of 200000 characters, more than "
        "the 16 it may have";

    // 100,000 levels deep: refused before anything recursive runs out of stack.
    const std::string deep = "{\"eggs\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    // One refusal: `expected` is only the start of the message, so "not JSON: " leaves the
    // parser's own wording open.
    struct Case {
        const char* command;
        std::string content;
        std::string expected; // the line after "barnfling-save: <file>: "
    };
    // The `dump` cases fail at successive stages: Base64, decryption, JSON, then the state itself.
    // In "not_base64!" the underscore at offset 3 is the first character outside the alphabet;
    // "twenty bytes of text" is one 16-byte block and 4 bytes over. The doubled "eggs" is written
    // as raw text because a Json object holds a name once. `encode` takes plain JSON, so its
    // inputs are not encrypted.
    const std::vector<Case> cases = {
        {"dump", "not_base64!", "not Base64: unexpected character at offset 3"},
        {"dump", engine::crypto::base64Encode(engine::crypto::bytesOf("twenty bytes of text")),
         "cannot decrypt: ciphertext of 20 bytes is not a whole number of 16-byte blocks"},
        {"dump", Utils::EncryptionUtility::encrypt(state, "0123456789abcdef0123456789abcdef"),
         "cannot decrypt: bad padding (wrong key or damaged data)"},
        {"dump", encrypted("{\"eggs\": "), "not JSON: "},
        {"dump", encrypted(repeated.dump(4)), "repeated key \"Barn\" in farmConfig.sectionConfigs"},
        {"dump", encrypted(R"({"eggs": {"m_value": 1}, "eggs": {"m_value": 2}})"),
         "repeated key: member \"eggs\""},
        {"dump", encrypted(wrongType.dump(4)), "not a game state: eggs.m_value must be an integer"},
        {"dump", encrypted("[1, 2]"), "not a game state: the document must be an object"},
        {"dump", encrypted(deep), "not JSON: objects and arrays nested more than 64 deep"},
        {"encode", deep, "not JSON: objects and arrays nested more than 64 deep"},
        {"encode", "{\"eggs\": ", "not JSON: "},
        {"encode", repeated.dump(), "repeated key \"Barn\" in farmConfig.sectionConfigs"},
        {"encode", wrongType.dump(), "not a game state: eggs.m_value must be an integer"},
        {"encode", missing.dump(), "not a game state: member adsWatched is missing"},
        {"encode", unknown.dump(), "not a game state: unknown member bonus"},
        {"dump", encrypted(longName.dump(4)), tooLong},
        {"encode", longName.dump(), tooLong},
    };
    const fs::path input = dir / "input";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " expecting " + c.expected);
        writeAll(input, c.content);
        Result result = run({c.command, input.string()});
        EXPECT_EQ(result.exitCode, 1);
        // A refusal prints nothing on standard output, so a redirected result never holds part of
        // a state.
        EXPECT_EQ(result.out, "");
        const std::string prefix = "barnfling-save: " + input.string() + ": " + c.expected;
        // Compares just the first prefix.size() characters, a starts-with test; a shorter message
        // does not match either.
        EXPECT_EQ(result.err.compare(0, prefix.size(), prefix), 0) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_EQ(readAll(input), c.content);
    }

    // Here only the file name is looked for, which leaves the wording of the reason free.
    Result absent = run({"dump", (dir / "absent.dat").string()});
    EXPECT_EQ(absent.exitCode, 1);
    EXPECT_NE(absent.err.find("absent.dat"), std::string::npos);
    EXPECT_EQ(std::count(absent.err.begin(), absent.err.end(), '\n'), 1);
}

// Opening a FIFO for reading normally blocks until a writer appears, and none ever does here, so
// the tool has to notice the file type instead of waiting.
TEST_F(SaveTool, AFifoInPlaceOfTheFileIsRefusedWithoutWaiting) {
    const fs::path fifo = dir / "stats.dat";
    testing_support::makeFifo(fifo.string());
    // Bounded: a dump that waits for a writer fails here instead of hanging the suite.
    const testing_support::CommandRun r =
        testing_support::runCommand("timeout -k 5 60 '" + std::string(BARNFLING_BINARY_DIR) +
                                    "/barnfling-save' dump '" + fifo.string() + "' 2>&1 </dev/null");
    // `timeout` would report 124 had it run out, so a 1 is the tool's own exit. The output holds
    // both streams, and the exact match also rules out anything on standard output.
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_EQ(r.output, "barnfling-save: cannot read " + fifo.string() + ": not a regular file\n");
}

// `dump` needs exactly one file, whereas `encode` may go without. Neither "a" nor "b" exists, so
// code 2 instead of 1 shows that the arguments are judged before any file is read.
TEST_F(SaveTool, AWrongCommandLineGivesOneLineAndExitCodeTwo) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"dump"}, {"frobnicate"}, {"dump", "a", "b"}, {"encode", "--bogus"}}) {
        Result result = run(args);
        EXPECT_EQ(result.exitCode, 2) << result.err;
        EXPECT_EQ(result.err.rfind("barnfling-save: ", 0), 0u) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    // Help that was asked for is a success and goes to standard output, unlike the usage errors
    // above.
    Result help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("dump"), std::string::npos);
}

} // namespace
