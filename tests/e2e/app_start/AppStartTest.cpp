// A game whose files cannot be used must not start: one line on standard error, exit code 1, and
// every file exactly as it was.
#include "app/barnfling/StartCheck.h"
#include "app/barnfling/WindowFrontend.h"

#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/GameDataStructure.h"
#include "Scripts/Utils/EncryptionUtility.h"
#include "tests/support/Fifo.h"
#include "tests/support/TestDir.h"

#include "engine/app/AppStart.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testing_support::readAll;
using testing_support::TestDir;
using testing_support::writeAll;

namespace {

// Tests that alter resources copy this folder into their TestDir first and edit the copy. The
// others hand it to the game as it is, so nothing here may write below it.
const fs::path SOURCE_ASSETS = fs::path(BARNFLING_SOURCE_DIR) / "content/assets";

// Uses the game's own key, so a text made here gets past decryption and a refusal comes from what
// the JSON says. Cases about decryption itself write plain text or a cut save instead.
std::string encrypted(const std::string& json) {
    return Utils::EncryptionUtility::encrypt(json, GameSystem::GameDataManager::ENCRYPTION_KEY);
}

// A default state in which the level alone is set. Some cases search the result for the exact text
// "availableLevel": 0, so they depend on the spacing toJsonText gives.
std::string stateJson(int availableLevel) {
    GameSystem::GameDataStructure state;
    state.availableLevel = availableLevel;
    return state.toJsonText();
}

// The name is set on the state directly, past whatever limit a prompt has, which is how a name too
// long to type gets into a save.
std::string withFarmName(const std::string& name) {
    GameSystem::GameDataStructure state;
    state.farmConfig.farmName = name;
    return state.toJsonText();
}

// The brackets are balanced, nested(3) being "[[[]]]", so the text is well-formed JSON and its
// depth is the one thing a reader can object to.
std::string nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

// The code stays -1 when the game did not exit by itself, for example when a signal ended it. No
// test expects -1, so a crash cannot pass for a refusal.
struct GameRun {
    int code = -1;
    std::string errors;
    std::string log; // the game's log on standard output
};

// A headless level run unless told otherwise: the save's current level is what it plays.
GameRun runGame(const TestDir& dir, const fs::path& assets,
                const std::string& mode = "--headless --scene Scenes/Level") {
    // Bounded: a start that waits on a file in its way fails the test instead of hanging it.
    const std::string command = "timeout -k 5 120 " + std::string(BARNFLING_BINARY_DIR) + "/barnfling " +
                                mode + " --seconds 2 --data-dir " + dir.file("data") + " --config-dir " +
                                dir.file("config") + " --assets " + assets.string() + " >" +
                                dir.file("out.txt") + " 2>" + dir.file("err.txt");
    // The shell waits for the game to end and has sent both streams to files by then, so they are
    // complete when read below.
    const int status = std::system(command.c_str());
    GameRun r;
    // When its time runs out, timeout reports 124 and not the game's code. A start that hangs
    // therefore fails both the tests that expect 1 and those that expect 0.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.errors = readAll(dir.file("err.txt"));
    r.log = readAll(dir.file("out.txt"));
    return r;
}

// One way to spoil the files, and the words that must come of it. The prepare function runs after
// data/ and assets/ exist and before the game does.
struct BadStart {
    const char* name;
    // Prepares data/ (and assets/, a copy of the packaged resources) in the test's folder.
    std::function<void(const TestDir&)> prepare;
    // On standard error; for a save the reader's detail, which only the log has.
    const char* message;
    // True where the save itself cannot be read, which moves the expected message from standard
    // error to the log. A save that reads well but names level 99 keeps false, since its message
    // is meant for the player.
    bool save = false;
};

void writeSave(const TestDir& dir, const std::string& text) {
    writeAll(dir.file("data/stats.dat"), text);
}

// The edit gets the whole text and returns the whole new one. It works on the copy below the
// test's folder, so assets/ must have been copied before this is called.
void editLevels(const TestDir& dir, const std::function<std::string(std::string)>& edit) {
    const fs::path levels = dir.path() / "assets/LevelConfigs/levels.json";
    writeAll(levels, edit(readAll(levels)));
}

} // namespace

TEST(AppStart, UnusableFilesStopTheStartWithOneLineAndAreLeftAsTheyWere) {
    // Made once, outside the table, because the truncated case captures it by reference and cuts
    // 24 characters off its end. It must outlive the loop that calls the prepare functions.
    const std::string validSave = encrypted(stateJson(0));
    const BadStart cases[] = {
        {"garbage save", [](const TestDir& d) { writeSave(d, "not a save file"); }, "cannot decrypt", true},
        {"empty save", [](const TestDir& d) { writeSave(d, ""); }, "cannot decrypt", true},
        {"truncated save",
         [&](const TestDir& d) { writeSave(d, validSave.substr(0, validSave.size() - 24)); },
         "cannot decrypt", true},
        {"deeply nested save",
         [](const TestDir& d) { writeSave(d, encrypted("{\"stars\":" + nested(100000) + "}")); },
         "nested more than 64 deep", true},
        {"wrong types in the save",
         [](const TestDir& d) {
             std::string json = stateJson(0);
             // The text searched for is 19 characters long, so key and value are replaced
             // together. If it is not found, replace throws and the test fails, instead of running
             // the game on a good save.
             json.replace(json.find("\"availableLevel\": 0"), 19, "\"availableLevel\": \"zero\"");
             writeSave(d, encrypted(json));
         },
         "expected an integer", true},
        {"huge number in the save",
         [](const TestDir& d) {
             std::string json = stateJson(0);
             // Twenty nines are more than even an unsigned 64-bit integer holds (about 1.8e19), so
             // the value fits no integer type the field could have. The JSON stays well-formed.
             json.replace(json.find("\"availableLevel\": 0"), 19, "\"availableLevel\": 99999999999999999999");
             writeSave(d, encrypted(json));
         },
         "availableLevel", true},
        {"a folder in place of the save",
         [](const TestDir& d) { fs::create_directories(d.file("data/stats.dat")); }, "not a regular file",
         true},
        {"a FIFO in place of the save",
         [](const TestDir& d) { testing_support::makeFifo(d.file("data/stats.dat")); }, "not a regular file",
         true},
        {"a sparse gigabyte in place of the save",
         [](const TestDir& d) {
             writeSave(d, "");
             // resize_file needs an existing file, hence the empty save written first. Growing it
             // to 1 << 30 gives the 1073741824 bytes the message must name, without writing a
             // gigabyte of data.
             fs::resize_file(d.file("data/stats.dat"), std::uintmax_t{1} << 30);
         },
         "1073741824 bytes, more than the", true},
        {"a farm name longer than the name prompt takes",
         [](const TestDir& d) { writeSave(d, encrypted(withFarmName(std::string(200000, 'a')))); },
         "farmConfig.farmName: a farm name of 200000 characters, more than the 16 it may have", true},
        {"a FIFO in place of the level configuration",
         [](const TestDir& d) {
             const fs::path levels = d.path() / "assets/LevelConfigs/levels.json";
             // A FIFO cannot be made where a file already stands, so the copied configuration has
             // to go first.
             fs::remove(levels);
             testing_support::makeFifo(levels.string());
         },
         "The level configuration LevelConfigs/levels cannot be read"},
        {"save past the last level", [](const TestDir& d) { writeSave(d, encrypted(stateJson(99))); },
         "There is no level 99 to play"},
        {"broken level configuration",
         [](const TestDir& d) { editLevels(d, [](std::string t) { return t.substr(0, t.size() / 2); }); },
         "The level configuration LevelConfigs/levels cannot be read"},
        {"deeply nested level configuration",
         [](const TestDir& d) { editLevels(d, [](std::string) { return nested(100000); }); },
         "nested more than 64 deep"},
        {"a save at a level before the first",
         [](const TestDir& d) { writeSave(d, encrypted(stateJson(-1))); },
         "availableLevel: -1 is not a level", true},
        {"a level of more animals than the field holds",
         [](const TestDir& d) {
             editLevels(d, [](std::string t) {
                 // 20,000 eggs (3.4 MB) in one heap.
                 const auto at = t.find("\"mergeObjects\": [") + 17;
                 // The entry ends in a comma and a space, so copies can be joined as they are and
                 // the last one can stand before an entry already in the list.
                 const std::string egg =
                     R"({"position": {"x": 0.0, "y": 1.0, "z": 0.0}, "rotation": {"x": 0.0, )"
                     R"("y": 0.0, "z": 0.0}, "scale": {"x": 1.0, "y": 1.0, "z": 1.0}, )"
                     R"("mergeObjectId": 0, "isDeployed": true}, )";
                 std::string heap;
                 for (int i = 0; i < 20000; ++i) {
                     heap += egg;
                 }
                 // Looks past blanks for the list's next character. A closing bracket means the
                 // list was empty, and the last two characters of the heap, its comma and space,
                 // are dropped; otherwise they separate it from the entry that follows.
                 if (t[t.find_first_not_of(" \n", at)] == ']') {
                     heap.resize(heap.size() - 2); // no comma before an empty list's end
                 }
                 return t.insert(at, heap);
             });
         },
         "animals, more than the field can hold (at most 500)"},
        {"unknown kind in the current level",
         [](const TestDir& d) {
             editLevels(d, [](std::string t) {
                 // Changes the first entry of kind 0 in the file and no other. The 18 characters
                 // replaced are the key, the colon, the space and the digit. This case writes no
                 // save, so the game begins from its default state.
                 const auto at = t.find("\"mergeObjectId\": 0");
                 return t.replace(at, 18, "\"mergeObjectId\": 42");
             });
         },
         "unknown animal kind 42"},
        {"broken daily levels",
         [](const TestDir& d) { writeAll(d.path() / "assets/LevelConfigs/daily.json", "{\"_serializedList\": ["); },
         "The daily levels LevelConfigs/daily cannot be read"},
    };
    for (const BadStart& c : cases) {
        // The checks below go on after a failure, and several cases share one message, so the
        // case's name is added to what is reported.
        SCOPED_TRACE(c.name);
        TestDir dir;
        fs::create_directories(dir.file("data"));
        // A fresh copy for each case keeps one case's damage out of the next. It has to come
        // before prepare, which edits it.
        fs::copy(SOURCE_ASSETS, dir.file("assets"), fs::copy_options::recursive);
        c.prepare(dir);
        const fs::path save = dir.path() / "data/stats.dat";
        // symlink_status looks at the entry without opening it, so a FIFO does not block here.
        // With no save it gives not_found, and the check after the run then also proves that a
        // refused start created none.
        const fs::file_type saveType = fs::symlink_status(save).type();
        // Only a regular file has its size and text compared: reading the FIFO would wait for a
        // writer, and a folder has no text.
        const bool regular = saveType == fs::file_type::regular;
        const std::uintmax_t saveSize = regular ? fs::file_size(save) : 0;
        // The sparse gigabyte is compared by its size alone.
        const std::string saveBefore = regular && saveSize < (1u << 20) ? readAll(save) : "";
        const fs::path levels = dir.path() / "assets/LevelConfigs/levels.json";
        // The case that puts a FIFO here gets an empty string, which is not used, as the
        // comparison after the run asks for a regular file again.
        const std::string levelsBefore = fs::is_regular_file(levels) ? readAll(levels) : "";

        const GameRun r = runGame(dir, dir.path() / "assets");
        EXPECT_EQ(r.code, 1) << r.errors;
        // Exactly one line break means one finished line: a second message, or a stack of errors
        // below the first, would fail here.
        EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
        // rfind with position 0 can match at the start alone, so a result of 0 means "begins
        // with". The same idiom is used throughout these tests.
        EXPECT_EQ(r.errors.rfind("barnfling: ", 0), 0u) << r.errors;
        if (c.save) {
            // The player reads what happened and what to do; the parser's words are for the log.
            EXPECT_EQ(r.errors.rfind("barnfling: The saved game cannot be read: ", 0), 0u) << r.errors;
            // The detail must be missing from standard error as well as present in the log.
            // Checking the log alone would let the parser's words reach the player unnoticed.
            EXPECT_EQ(r.errors.find(c.message), std::string::npos) << r.errors;
            EXPECT_NE(r.log.find(c.message), std::string::npos) << r.log;
        } else {
            EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
        }

        EXPECT_EQ(fs::symlink_status(save).type(), saveType);
        if (regular) {
            EXPECT_EQ(fs::file_size(save), saveSize);
            if (saveSize < (1u << 20)) {
                EXPECT_EQ(readAll(save), saveBefore);
            }
        }
        if (fs::is_regular_file(levels)) {
            EXPECT_EQ(readAll(levels), levelsBefore);
        }
        // Nothing new next to the save but the lock that keeps a second game off the folder.
        int files = 0;
        for (const auto& entry : fs::directory_iterator(dir.file("data"))) {
            files += entry.path().filename() == DATA_FOLDER_LOCK ? 0 : 1;
        }
        // At most one, not exactly one, because the cases that spoil the level files write no
        // save.
        EXPECT_LE(files, 1);
    }
}

TEST(AppStart, AGoodSaveStartsAndLeftoverTemporariesOfItAreRemoved) {
    TestDir dir;
    fs::create_directories(dir.file("data"));
    writeSave(dir, encrypted(stateJson(1)));
    // What saves killed mid-write leave; a file that only looks similar is someone else's.
    writeAll(dir.file("data/.stats.dat.tmp-a1B2c3"), "half");
    writeAll(dir.file("data/.stats.dat.tmp-Zz9Yy8"), "");
    // Compared with the two removed above, this name has seven characters after the dash instead
    // of six. The next one has a fitting ending but belongs to another file. Both must survive the
    // clean-up.
    writeAll(dir.file("data/.stats.dat.tmp-notmine"), "keep");
    writeAll(dir.file("data/.other.dat.tmp-a1B2c3"), "keep");

    const GameRun r = runGame(dir, SOURCE_ASSETS);
    EXPECT_EQ(r.code, 0) << r.errors;
    EXPECT_FALSE(fs::exists(dir.file("data/.stats.dat.tmp-a1B2c3")));
    EXPECT_FALSE(fs::exists(dir.file("data/.stats.dat.tmp-Zz9Yy8")));
    EXPECT_TRUE(fs::exists(dir.file("data/.stats.dat.tmp-notmine")));
    EXPECT_TRUE(fs::exists(dir.file("data/.other.dat.tmp-a1B2c3")));
    // Encrypting the same state again has to give the same bytes for this to hold. It also shows
    // that the run did not rewrite the save with anything changed.
    EXPECT_EQ(readAll(dir.file("data/stats.dat")), encrypted(stateJson(1)));
}

// The settings are not needed to start: a FIFO in their place is logged and the defaults are used,
// without waiting for a writer.
TEST(AppStart, AFifoInPlaceOfTheSettingsStartsWithTheDefaults) {
    TestDir dir;
    fs::create_directories(dir.file("config"));
    testing_support::makeFifo(dir.file("config/settings.json"));
    const GameRun r = runGame(dir, SOURCE_ASSETS);
    EXPECT_EQ(r.code, 0) << r.errors;
    // The two streams are joined, so the test holds whichever of them the warning is written to.
    const std::string log = readAll(dir.file("out.txt")) + r.errors;
    EXPECT_NE(log.find("settings.json: not a regular file"), std::string::npos) << log;
}

TEST(AppStart, AWindowedRunWithADamagedSaveStopsTooWithoutDrawingAFrame) {
    TestDir dir;
    fs::create_directories(dir.file("data"));
    writeSave(dir, "damaged");
    const fs::path shot = dir.path() / "shot.png";
#if defined(__SANITIZE_ADDRESS__)
    // A leak report at exit would replace the game's exit code with the sanitizer's own and add
    // lines to standard error, and both are checked below.
    const std::string env = "env ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen ";
#else
    const std::string env = "env SDL_VIDEODRIVER=offscreen ";
#endif
    const std::string command = env + std::string(BARNFLING_BINARY_DIR) +
                                "/barnfling --seconds 2 --data-dir " + dir.file("data") + " --config-dir " +
                                dir.file("config") + " --screenshot " + shot.string() + " >" +
                                dir.file("out.txt") + " 2>" + dir.file("err.txt");
    const int status = std::system(command.c_str());
    const std::string errors = readAll(dir.file("err.txt"));
    // Without offscreen rendering the run ends for a reason that has nothing to do with the save.
    // This has to be asked before the exit code is judged, or such a machine would report a false
    // result.
    if (errors.find("run it with --headless") != std::string::npos) {
        GTEST_SKIP() << "no offscreen rendering here: " << errors;
    }
    // WEXITSTATUS has a meaning only for a process that exited, so the test stops here if a signal
    // ended it.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << errors;
    EXPECT_NE(errors.find("barnfling: The saved game"), std::string::npos) << errors;
    // The screenshot was asked for on the command line, so a missing file shows that the start
    // stopped before there was a picture to store.
    EXPECT_FALSE(fs::exists(shot));
    EXPECT_EQ(readAll(dir.file("data/stats.dat")), "damaged");
}

// A save the player's user may not read is whole, not damaged: it is said so, with what to do,
// and no new game is offered over it. (Root reads any file: it plays the part of a user who may
// not.)
TEST(AppStart, ASaveThisUserMayNotReadIsNotCalledDamagedNorReplaced) {
    TestDir dir;
    fs::create_directories(dir.file("data"));
    // Made beforehand so that its permissions can be opened below. A folder the other user could
    // not write to might stop the game for a different reason.
    fs::create_directories(dir.file("config"));
    const std::string save = encrypted(stateJson(1));
    writeSave(dir, save);
    std::string as;
    if (::geteuid() == 0) {
        // The other user must be able to pass through the test's folder and write in both folders
        // below it, so that the save is the one thing closed to it.
        for (const std::string& folder : {dir.path().string(), dir.file("data"), dir.file("config")}) {
            fs::permissions(folder, fs::perms::all);
        }
        // Root owns the file, so owner-only access shuts out user 65534, under which setpriv then
        // runs the game.
        fs::permissions(dir.file("data/stats.dat"), fs::perms::owner_read | fs::perms::owner_write);
        as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    } else {
        // An ordinary user owns the save and runs the game too, so the owner's own right to read
        // has to be taken away.
        fs::permissions(dir.file("data/stats.dat"), fs::perms::none);
    }
    const std::string command = as + std::string(BARNFLING_BINARY_DIR) + "/barnfling --headless --seconds 1" +
                                " --data-dir " + dir.file("data") + " --config-dir " + dir.file("config") +
                                " >" + dir.file("out.txt") + " 2>" + dir.file("err.txt");
    const int status = std::system(command.c_str());
    // Given back before the save is compared at the end: without it, a test run by an ordinary
    // user could not read the file either.
    fs::permissions(dir.file("data/stats.dat"), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    const std::string errors = readAll(dir.file("err.txt"));
    EXPECT_EQ(errors.rfind(
                  "barnfling: The saved game cannot be opened: this user has no permission to read it.", 0),
              0u)
        << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(errors.find("damaged"), std::string::npos) << errors;
    EXPECT_EQ(readAll(dir.file("data/stats.dat")), save);
}

// The text's font wherever the system keeps it, else the game's own copy: with the system's
// fonts hidden from fontconfig the game still has words; without either it does not start.
TEST(AppStart, TheFontComesFromTheSystemOrTheGamesOwnCopyAndNoFontStopsTheStart) {
    TestDir dir;
    // The configuration names a cache folder but no font folder, so fontconfig finds no fonts. The
    // cache lies in the test's folder, which leaves the user's own cache alone.
    writeAll(dir.file("fonts.conf"), "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                     "<fontconfig><cachedir>" +
                                         dir.file("fc-cache") + "</cachedir></fontconfig>\n");
    fs::copy(SOURCE_ASSETS, dir.file("assets"), fs::copy_options::recursive);
    // The space at the end separates the assignment from the program's path, which is appended
    // directly after it.
    const std::string hidden = "FONTCONFIG_FILE=" + dir.file("fonts.conf") + " ";
    // Both runs write to the same out.txt and err.txt, so what a run said has to be read before
    // the next one starts.
    const auto run = [&](const std::string& env, const fs::path& assets) {
        const std::string command = "env " + env + std::string(BARNFLING_BINARY_DIR) +
                                    "/barnfling --headless --seconds 1 --data-dir " + dir.file("data") +
                                    " --config-dir " + dir.file("config") + " --assets " + assets.string() +
                                    " >" + dir.file("out.txt") + " 2>" + dir.file("err.txt");
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run(hidden, dir.path() / "assets"), 0) << readAll(dir.file("err.txt"));
    EXPECT_NE(readAll(dir.file("out.txt")).find("Text font: " + dir.file("assets/fonts/DejaVuSans.ttf")),
              std::string::npos)
        << readAll(dir.file("out.txt"));

    // With the system's fonts still hidden, removing the copy takes away the second source too.
    // The first run, with the same settings, shows that nothing else stops the game.
    fs::remove_all(dir.file("assets/fonts"));
    EXPECT_EQ(run(hidden, dir.path() / "assets"), 1);
    const std::string errors = readAll(dir.file("err.txt"));
    EXPECT_EQ(
        errors.rfind("barnfling: No font for the game's text: DejaVu Sans is neither among the system's "
                     "fonts",
                     0),
        0u)
        << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

TEST(AppStart, TheFarmStartsWithASavePastTheLastLevel) {
    // Only a level run needs the current level; on the farm the play button deals with it.
    TestDir dir;
    fs::create_directories(dir.file("data"));
    writeSave(dir, encrypted(stateJson(99)));
    // The same save stops a level run in the table of bad starts, so the scene is what makes the
    // difference here.
    const GameRun r = runGame(dir, SOURCE_ASSETS, "--headless --scene Scenes/Farm");
    EXPECT_EQ(r.code, 0) << r.errors;
}

TEST(AppStart, StartingANewGameOverADamagedSavePutsItAsideWhole) {
    TestDir dir;
    // checkStart is called in this process, not in a started game, so the data folder is set
    // through the global path. It has to be set before saveFilePath is asked, and it is reset at
    // the end for the tests that follow.
    engine::paths::setDataDir(dir.file("data"));
    const std::string save = GameSystem::GameDataManager::saveFilePath();
    writeAll(save, "damaged");
    try {
        checkStart(true);
        // Reached only if checkStart did not throw. Without it the test would skip the catch block
        // and miss the point of the check.
        ADD_FAILURE() << "a damaged save passed";
    } catch (const engine::StartupError& e) {
        EXPECT_EQ(e.startAfreshLabel(), "Start a new game");
        // An empty function would throw when called, so its presence is asserted first. On the
        // next line the first pair of parentheses fetches the function and the second runs it.
        ASSERT_TRUE(e.startAfresh());
        e.startAfresh()();
    }
    EXPECT_FALSE(fs::exists(save));
    EXPECT_NO_THROW(checkStart(true)); // a new game starts from the defaults
    // Put aside twice in one second, nothing is overwritten.
    writeAll(save, "damaged again");
    const std::string second = putAside(save, "unreadable");
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(dir.file("data"))) {
        // Every entry in the folder is collected, and each must carry the name of a file put
        // aside, so a leftover of another kind fails the test.
        kept.push_back(readAll(entry.path()));
        EXPECT_EQ(entry.path().filename().string().rfind("stats.dat.unreadable-", 0), 0u) << entry.path();
    }
    // A directory is listed in no fixed order, so the texts are sorted before they are compared.
    // "damaged" comes before "damaged again", being its beginning.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"damaged", "damaged again"}));
    EXPECT_EQ(readAll(second), "damaged again");
    engine::paths::setDataDir("");
}

// The daily level's progress beside the save is checked as the save is: damaged, the start stops
// with the reason and a way on that starts the streak again, keeps the save as it is and puts
// the damaged file aside whole; the game then starts. The run says so too.
TEST(AppStart, ADamagedDailyProgressStopsTheStartWithANewStreakAsTheWayOn) {
    TestDir dir;
    engine::paths::setDataDir(dir.file("data"));
    fs::create_directories(dir.file("data"));
    const std::string save = GameSystem::GameDataManager::saveFilePath();
    writeAll(save, encrypted(stateJson(0)));
    const std::string daily = dir.file("data/daily.dat");
    // The first text cannot be decrypted. The second decrypts to well-formed JSON, but no February
    // has 30 days. Both have to end in the same message.
    for (const std::string& damaged :
         {std::string("damaged"), encrypted("{\"lastPaidDate\": \"2027-02-30\", \"streak\": 1}")}) {
        writeAll(daily, damaged);
        const GameRun r = runGame(dir, SOURCE_ASSETS);
        EXPECT_EQ(r.code, 1) << r.errors;
        EXPECT_NE(r.errors.find("barnfling: The daily level's progress cannot be read: the file is damaged"),
                  std::string::npos)
            << r.errors;
        EXPECT_EQ(readAll(daily), damaged);
    }
    try {
        // The loop leaves its last file in place, so this check meets the one with the impossible
        // date.
        checkStart(false);
        ADD_FAILURE() << "a damaged daily progress passed";
    } catch (const engine::StartupError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("Nothing is lost"), std::string::npos) << message;
        EXPECT_NE(message.find("daily.dat.unreadable-"), std::string::npos) << message;
        EXPECT_EQ(e.startAfreshLabel(), "Start a new streak");
        ASSERT_TRUE(e.startAfresh());
        e.startAfresh()();
    }
    EXPECT_FALSE(fs::exists(daily));
    EXPECT_EQ(readAll(save), encrypted(stateJson(0))) << "the save is kept as it is";
    EXPECT_NO_THROW(checkStart(false));
    std::size_t aside = 0;
    for (const auto& entry : fs::directory_iterator(dir.file("data"))) {
        // Counts by name instead of requiring it of every entry, because the save is in this
        // folder as well.
        aside += entry.path().filename().string().rfind("daily.dat.unreadable-", 0) == 0 ? 1 : 0;
    }
    // Two game runs and one check refused the file before the function was run, yet a single copy
    // was put aside: stopping alone moves nothing.
    EXPECT_EQ(aside, 1u);
    engine::paths::setDataDir("");
}

// Two bytes overwritten in a real save: the player reads, in printable words, that the progress
// cannot be read, that nothing is lost and where the file is (once); the parser's words, with the
// garbled byte they quote, go to the log only, made printable and short.
TEST(AppStart, ADamagedSaveIsExplainedInWordsAndItsDetailIsLoggedPrintable) {
    TestDir dir;
    engine::paths::setDataDir(dir.file("data"));
    const std::string save = GameSystem::GameDataManager::saveFilePath();
    std::string text = encrypted(stateJson(0));
    // Two characters are exchanged for two, so the length stays the same and the damage is in the
    // content alone. The log has to show a parse error, so the text must still get as far as the
    // JSON parser.
    text.replace(40, 2, "XX");
    writeAll(save, text);
    const auto printable = [](const std::string& s) {
        // Accepts the space up to the tilde. A line break fails, so the text is also a single
        // line, and so does a byte above 0x7f, whether char is signed or not.
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
    };
    // Has to exist before checkStart runs, since the detail is logged during that call and read
    // back after the catch block.
    engine::log::Capture log;
    try {
        checkStart(false);
        ADD_FAILURE() << "a damaged save passed";
    } catch (const engine::StartupError& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.rfind("The saved game cannot be read: the file is damaged", 0), 0u) << message;
        EXPECT_TRUE(printable(message)) << message;
        EXPECT_NE(message.find("Nothing is lost"), std::string::npos) << message;
        EXPECT_NE(message.find("\"Start a new game\" starts again from the first level"), std::string::npos)
            << message;
        EXPECT_NE(message.find("stats.dat.unreadable-"), std::string::npos) << message;
        const std::string folder = fs::path(save).parent_path().string();
        EXPECT_NE(message.find(folder), std::string::npos) << message;
        // The first and the last place found are the same only if the folder occurs once.
        EXPECT_EQ(message.find(folder), message.rfind(folder)) << "the folder is named twice: " << message;
        EXPECT_EQ(message.find("parse error"), std::string::npos) << message;
        EXPECT_EQ(message.find("last read"), std::string::npos) << message;
    }
    const std::vector<std::string> errors = log.errors();
    const auto detail = std::find_if(errors.begin(), errors.end(), [&](const std::string& line) {
        return line.rfind("The saved game " + save + " cannot be read: ", 0) == 0;
    });
    // Stops the test if no line begins that way, because the checks after it read through the
    // iterator.
    ASSERT_NE(detail, errors.end());
    EXPECT_NE(detail->find("parse error"), std::string::npos) << *detail;
    EXPECT_TRUE(printable(*detail)) << *detail;
    // The line quotes the save's path, whose length depends on the test's folder, so the limit of
    // 200 characters applies to the rest.
    EXPECT_LE(detail->size(), save.size() + 200) << *detail;
    EXPECT_EQ(readAll(save), text) << "the damaged save was changed";
    engine::paths::setDataDir("");
}

// The start error's message box is as wide as its longest line: the message is wrapped at words,
// a path longer than a line is cut, and the line breaks it had stay.
TEST(AppStart, TheStartErrorsMessageIsWrappedToShortLines) {
    struct Case {
        const char* text;
        std::size_t columns;
        const char* wrapped;
    };
    // The width is inclusive: "exactly ten" has 11 characters and stays whole at 11. At 9, "one
    // two" (7) fits but "three four" (10) does not. At 8 the 25-character path is cut into three
    // full lines, and its last letter shares a line with the next word.
    for (const Case& c : {
             Case{"short", 10, "short"},
             Case{"one two three four", 9, "one two\nthree\nfour"},
             Case{"exactly ten", 11, "exactly ten"},
             Case{"a /very/long/path/stats.dat b", 8, "a\n/very/lo\nng/path/\nstats.da\nt b"},
             Case{"first line\n\nsecond", 20, "first line\n\nsecond"},
             Case{"", 5, ""},
         }) {
        EXPECT_EQ(wrapText(c.text, c.columns), c.wrapped) << c.text;
    }
    // A real start error: no line longer than the box's.
    const std::string message =
        "The saved game /home/someone/.local/share/barnfling/stats.dat cannot be used (it is not a save "
        "file: bad decrypt). It is left as it is: quit, or start a new game and it is kept aside under a new "
        "name.";
    std::istringstream wrapped(wrapText(message, MESSAGE_BOX_COLUMNS));
    std::size_t longest = 0;
    std::size_t lines = 0;
    for (std::string line; std::getline(wrapped, line); ++lines) {
        longest = std::max(longest, line.size());
    }
    EXPECT_LE(longest, MESSAGE_BOX_COLUMNS);
    // A lower bound as well, because an empty result would pass the check of the longest line.
    EXPECT_GE(lines, 3u);
}
