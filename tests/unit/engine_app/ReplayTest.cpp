// The replay reader takes only what a recording can hold: every value out of its range is one
// line naming it, never undefined behaviour; and the folders a replay plays in go however it ends.
#include "engine/app/Replay.h"

#include "engine/platform/Files.h"

#include "tests/support/TestDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace engine;
using testing_support::ScopedEnv;
using testing_support::TestDir;

namespace {

// Matches the "build":"b1" that replayText() writes. A recording from another build is refused, so
// changing one of the two without the other would make the good recordings fail as well.
const std::string BUILD = "b1";

// The arguments are pasted in as raw JSON, unquoted and unchecked, so a test can put a wrong type
// or an oversized number exactly where it wants it. The defaults form a valid recording: "QUJD" is
// Base64 for "ABC", the first frame has a time step and no events, and the second has two events.
std::string replayText(
    const std::string& seed = "42", const std::string& screen = "[1080,1920]",
    const std::string& dataFiles = R"({"stats.dat":"QUJD"})",
    const std::string& frames = R"([[0.016],[0.016,[["touchDown",0,540.5,1500.0],["text",0,0,0,"Anna"]]]])") {
    return R"({"replay":1,"build":"b1","seed":)" + seed + R"(,"scene":"Scenes/Level","screen":)" + screen +
           R"(,"dataFiles":)" + dataFiles + R"(,"configFiles":{},"frames":)" + frames + "}";
}

// Lists one level only, in whatever order the file system gives, so callers compare counts or
// search for a name and do not rely on positions.
std::vector<std::string> entries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        names.push_back(e.path().filename().string());
    }
    return names;
}

// The write hook outlives the test that sets it. Clearing it in a destructor also covers a failed
// ASSERT, which returns early, and an exception; otherwise later writes in this process would keep
// failing.
struct FilesHookReset {
    ~FilesHookReset() { files::setWriteHook({}); }
};

TEST(Replay, ARecordingReadsBackAsItWasWritten) {
    const Replay replay = Replay::parse(replayText(), "run.replay", BUILD);
    EXPECT_EQ(replay.seed, 42u);
    EXPECT_EQ(replay.width, 1080);
    EXPECT_EQ(replay.dataFiles.at("stats.dat"), "ABC");
    ASSERT_EQ(replay.frames.size(), 2u);
    ASSERT_EQ(replay.frames[1].events.size(), 2u);
    // 540.5 has an exact float form, so plain equality holds here; the -0.8 of the gamepad axis
    // below has none and needs EXPECT_FLOAT_EQ.
    EXPECT_EQ(replay.frames[1].events[0].position.x, 540.5f);
    EXPECT_EQ(replay.frames[1].events[1].text, "Anna");
    const std::string text = replay.toText();
    // Comparing text with text covers every field that toText() writes: a value lost or altered on
    // the way back in would change the second output.
    EXPECT_EQ(Replay::parse(text, "again", BUILD).toText(), text);
    // A recorded day comes back (the daily level of a replay is the recording's, whatever today is).
    const std::string dated =
        std::regex_replace(replayText(), std::regex("\"seed\":42"), "\"seed\":42,\"date\":\"2027-03-05\"");
    EXPECT_EQ(Replay::parse(dated, "run.replay", BUILD).date, "2027-03-05");
    // Goes through toText() as well, since reading the date alone would not show that it is
    // written out again.
    EXPECT_EQ(Replay::parse(Replay::parse(dated, "r", BUILD).toText(), "again", BUILD).date, "2027-03-05");
    // Gamepad events keep their button or axis and the axis's value; a recording made before
    // the gamepad (above) reads as before.
    const Replay pad = Replay::parse(
        replayText("42", "[1080,1920]", "{}",
                   R"([[0.016,[["padDown",0,0,0,"a"],["padUp",0,0,0,"a"],["padAxis",0,-0.8,0,"leftx"]]]])"),
        "pad.replay", BUILD);
    ASSERT_EQ(pad.frames.at(0).events.size(), 3u);
    EXPECT_EQ(pad.frames[0].events[0].type, Input::FedEvent::Type::PadButtonDown);
    EXPECT_EQ(pad.frames[0].events[1].type, Input::FedEvent::Type::PadButtonUp);
    EXPECT_EQ(pad.frames[0].events[2].type, Input::FedEvent::Type::PadAxis);
    EXPECT_EQ(pad.frames[0].events[2].text, "leftx");
    EXPECT_FLOAT_EQ(pad.frames[0].events[2].position.x, -0.8f);
    EXPECT_EQ(Replay::parse(pad.toText(), "again", BUILD).toText(), pad.toText());
    // The largest seed a recording can hold, and the screen's limits.
    EXPECT_EQ(Replay::parse(replayText("18446744073709551615", "[32768,1]"), "r", BUILD).seed,
              18446744073709551615ull);
}

// Each text is a valid recording with one thing changed, so the error can only come from that
// change. The expected message is a part of the whole one, which leaves room for wording the test
// does not fix, such as how 2^64 is printed.
TEST(Replay, EveryValueOutOfItsRangeIsOneLineNamingIt) {
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    // Holds the seed, the screen and the files at good values so that only the frames can be at
    // fault.
    const auto frames = [](const std::string& f) { return replayText("1", "[1080,1920]", "{}", f); };
    const std::vector<Case> cases = {
        {"seed as a float", replayText("1e300"), "seed: expected an integer, found 1e+300"},
        {"negative seed", replayText("-1"), "seed: integer -1 is out of range"},
        {"seed past 64 bits", replayText("18446744073709551616"), "seed: expected an integer"},
        {"screen as a float", replayText("1", "[1e10,1920]"),
         "screen width: expected an integer, found 10000000000.0"},
        {"screen past an int", replayText("1", "[4294967296,1920]"),
         "screen width: integer 4294967296 is out of range"},
        {"screen too large", replayText("1", "[40000,1920]"), "a screen of 40000x1920"},
        {"empty screen", replayText("1", "[0,1920]"), "a screen of 0x1920"},
        {"screen of three", replayText("1", "[1,2,3]"), "screen: an array of 3 values, expected 2"},
        {"event id as a float", frames(R"([[0.1,[["mouseDown",1e10,0,0]]]])"),
         "frame 0 event 0 id: expected an integer, found 10000000000.0"},
        {"position past a float", frames(R"([[0.1,[["mouseMove",0,1e300,0]]]])"),
         "frame 0 event 0 x: number 1e+300 is out of range"},
        {"time step too long", frames("[[2]]"), "frame 0: a time step of 2"},
        {"negative time step", frames("[[-0.5]]"), "frame 0: a time step of -0.5"},
        {"time step past a float", frames("[[1e300]]"), "frame 0 time step: number 1e+300 is out of range"},
        {"unknown event", frames(R"([[0.1,[["jump",0,0,0]]]])"), "frame 0 event 0: an event \"jump\""},
        {"event of three", frames(R"([[0.1,[["keyUp",0,0]]]])"), "frame 0 event 0: an array of 3 values"},
        {"frames not a list", frames("{}"), "frames: expected an array, found object"},
        {"NUL in a file name", replayText("1", "[1,1]", R"({"stats\u0000.dat":""})"),
         "dataFiles: a file name \"stats\\u0000.dat\" that is no plain file name"},
        {"a path for a file name", replayText("1", "[1,1]", R"({"../stats.dat":""})"), "no plain file name"},
        {"a name no file system takes", replayText("1", "[1,1]", "{\"" + std::string(256, 'a') + "\":\"\"}"),
         "no plain file name"},
        {"contents not Base64", replayText("1", "[1,1]", R"({"stats.dat":"!!"})"), "damaged"},
        {"another format", std::regex_replace(replayText(), std::regex("\"replay\":1"), "\"replay\":1e300"),
         "a replay of format 1e+300"},
        {"a date that is no day",
         std::regex_replace(replayText(), std::regex("\"seed\":42"), "\"seed\":42,\"date\":\"2027-02-30\""),
         "its date \"2027-02-30\" is no day"},
        {"another build", std::regex_replace(replayText(), std::regex("\"b1\""), "\"b2\""),
         "recorded by another build"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Replay::parse(c.text, "run.replay", BUILD);
            // Reached only when parse() returns. An exception of another type than ReplayError
            // passes the handler below and fails the test too.
            ADD_FAILURE() << "accepted";
        } catch (const ReplayError& e) {
            const std::string message = e.what();
            // rfind with position 0 can match only at the start, which makes this a prefix check:
            // the message has to open with the name given to parse().
            EXPECT_EQ(message.rfind("run.replay: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
            // The length of 3 is needed to get the NUL into the set; without it the string would
            // end after "\r".
            EXPECT_EQ(message.find_first_of(std::string("\n\r\0", 3)), std::string::npos) << message;
        }
    }
}

TEST(ReplayFolders, HoldTheRecordedFilesAndGoWithEverythingInThem) {
    TestDir tmp;
    // Points the temporary folder at this test's own directory, so the counts below see nothing
    // but what ReplayFolders makes.
    ScopedEnv env("TMPDIR", tmp.path().c_str());
    Replay replay = Replay::parse(replayText(), "run.replay", BUILD);
    replay.configFiles["settings.json"] = "{}";
    {
        ReplayFolders folders(replay, "game");
        EXPECT_EQ(files::readText(folders.dataDir() + "/stats.dat"), "ABC");
        EXPECT_EQ(files::readText(folders.configDir() + "/settings.json"), "{}");
        // A file the recording does not know. It has to go with the rest, so removal cannot work
        // from the list of recorded files.
        files::writeAtomic(folders.dataDir() + "/analytics.jsonl", "what the run wrote\n");
        // The data and config folders share one root, hence a single entry at the top.
        EXPECT_EQ(entries(tmp.path()).size(), 1u);
    }
    EXPECT_TRUE(entries(tmp.path()).empty());

    // A file that cannot be put in place: one line, and nothing left behind.
    FilesHookReset reset;
    // Fails the write midway, when part of the file is already on disk. The FileError thrown here
    // has to reach the caller as a ReplayError that keeps its text.
    files::setWriteHook([](files::WriteStage stage) {
        if (stage == files::WriteStage::PartWritten) {
            throw FileError("disk full");
        }
    });
    try {
        ReplayFolders folders(replay, "game");
        ADD_FAILURE() << "the folders were made";
    } catch (const ReplayError& e) {
        EXPECT_NE(std::string(e.what()).find("disk full"), std::string::npos) << e.what();
    }
    // The destructor of an object whose constructor threw does not run, so the constructor itself
    // has to clear away what it had made by then.
    EXPECT_TRUE(entries(tmp.path()).empty());
}

// A replay killed before its end leaves its folder; the next start takes it away, and only it:
// a running replay's folder, one without the lock and a link that looks like one stay.
TEST(ReplayFolders, TheFoldersOfKilledReplaysGoAtTheNextStart) {
    TestDir tmp;
    ScopedEnv env("TMPDIR", tmp.path().c_str());
    const Replay replay = Replay::parse(replayText(), "run.replay", BUILD);
    // The child inherits TMPDIR and the parsed replay, so its folder lands in the same directory
    // the parent inspects.
    const pid_t child = fork();
    if (child == 0) {
        ReplayFolders killed(replay, "game");
        std::_Exit(0); // as a kill would: no destructor runs
    }
    int status = 0;
    // Waiting first makes sure the child is gone, with its folder complete, before anything is
    // counted or removed.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(entries(tmp.path()).size(), 1u);
    // Taken before the running replay makes its folder, so this holds the killed one's name alone
    // and the two can be told apart later.
    const std::vector<std::string> leftBehind = entries(tmp.path());

    ReplayFolders running(replay, "game");
    std::filesystem::create_directory(tmp.file("game-replay-nolock"));
    // The link has the name of a replay folder and leads to the running one; following it during
    // removal would delete files in use.
    std::filesystem::create_directory_symlink(running.root(), tmp.file("game-replay-linked"));
    // Folders belong to the name they were made under, so a call for "other" leaves those of
    // "game" alone.
    EXPECT_EQ(ReplayFolders::removeAbandoned("other"), 0);
    EXPECT_EQ(ReplayFolders::removeAbandoned("game"), 1);
    const std::vector<std::string> left = entries(tmp.path());
    // The three are the running replay's folder, the one without a lock and the link.
    EXPECT_EQ(left.size(), 3u);
    for (const std::string& gone : leftBehind) {
        EXPECT_EQ(std::find(left.begin(), left.end(), gone), left.end()) << gone;
    }
    EXPECT_TRUE(std::filesystem::exists(running.dataDir() + "/stats.dat"));
}

TEST(Replay, OnlyTheNamedFilesAreRecorded) {
    TestDir dir;
    files::writeAtomic(dir.file("stats.dat"), "save");
    files::writeAtomic(dir.file("analytics.jsonl"), std::string(1000, 'x'));
    files::writeAtomic(dir.file("screenshot-1.png"), "png");
    // "settings.json" is asked for but does not exist: it is left out of the result without an
    // error. A folder that does not exist gives an empty result in the same way.
    const auto recorded = filesNamed(dir.path(), {"stats.dat", "settings.json"});
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded.at("stats.dat"), "save");
    EXPECT_TRUE(filesNamed(dir.file("missing"), {"stats.dat"}).empty());
}

} // namespace
