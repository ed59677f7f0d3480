/*
 * Exercises a key-value store that holds changes in memory and writes them as JSON only on a
 * flush. The tests work in a directory of their own and mostly open a second store on the same
 * path, which shows what reached the disk and not what the first store remembers. Trouble comes
 * from damaged content, from a FIFO in the file's place and from a write hook that stops a flush
 * halfway. The hook, the config directory and the single instance are shared by the process, so a
 * test that changes them here puts them back or does so in a forked child.
 */
#include "engine/platform/SettingsStore.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Json.h"

#include "tests/support/Fifo.h"
#include "tests/support/TestDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

using engine::SettingsStore;
using testing_support::readAll;
using testing_support::TestDir;

namespace {

TEST(SettingsStore, ValuesSurviveAFlushWithTheirTypes) {
    TestDir dir;
    const std::string path = dir.file("settings.json");
    {
        SettingsStore store(path);
        EXPECT_EQ(store.getInt("soundOn", 1), 1); // default when absent
        EXPECT_FALSE(store.hasKey("soundOn"));
        store.setInt("soundOn", 0);
        // 0.1 has no exact binary form, so this value comes back equal only if the text in the
        // file carries enough digits.
        store.setFloat("volume", 0.1f);
        // A float without a fraction must still be a float after loading: below, getInt on it
        // gives the default -1, not 2.
        store.setFloat("whole", 2.0f);
        // The two escaped bytes are one UTF-8 character; the escape ends before the h because h is
        // no hex digit.
        store.setString("name", "H\xc3\xbchnerhof");
        store.setInt("gone", 5);
        store.deleteKey("gone");
        store.setString("retyped", "text");
        store.setInt("retyped", 3);
        EXPECT_EQ(store.getInt("soundOn", 1), 0);
        EXPECT_FALSE(engine::files::exists(path)); // nothing on disk before a flush
        store.flush();
    }
    SettingsStore store(path);
    EXPECT_EQ(store.getInt("soundOn", 1), 0);
    EXPECT_EQ(store.getFloat("volume"), 0.1f); // bit-exact
    EXPECT_EQ(store.getFloat("whole"), 2.0f);
    EXPECT_EQ(store.getString("name"), "H\xc3\xbchnerhof");
    EXPECT_FALSE(store.hasKey("gone"));
    EXPECT_EQ(store.getInt("retyped"), 3);
    // Reading a key as another type gives the default.
    EXPECT_EQ(store.getInt("volume", -1), -1);
    EXPECT_EQ(store.getFloat("soundOn", -1.0f), -1.0f);
    EXPECT_EQ(store.getString("soundOn", "d"), "d");
    EXPECT_EQ(store.getInt("whole", -1), -1);

    EXPECT_THROW(store.setFloat("bad", std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);
    store.deleteAll();
    store.flush();
    EXPECT_FALSE(SettingsStore(path).hasKey("soundOn"));
}

TEST(SettingsStore, DamagedFileLogsOnceStartsEmptyAndStaysUntilAWrite) {
    // Several of these are well-formed JSON and still refused: a list at the top, a boolean value,
    // a key given twice, and 4294967296, which is 2^32 and fits no 32-bit int.
    const char* damaged[] = {
        "not json",
        "[1, 2]",
        R"({"soundOn": true})",
        R"({"soundOn": 1, "soundOn": 0})",
        R"({"big": 4294967296})",
        R"({"huge": -1e300})", // no float holds it: a flush would write null
        R"({"soundOn": 1)",
    };
    for (const char* content : damaged) {
        SCOPED_TRACE(content);
        TestDir dir;
        const std::string path = dir.file("settings.json");
        testing_support::writeAll(path, content);
        // The capture has to exist before the store, since the error is logged while the
        // constructor loads the file.
        engine::log::Capture capture;
        SettingsStore store(path);
        ASSERT_EQ(capture.errors().size(), 1u);
        EXPECT_NE(capture.errors()[0].find(path), std::string::npos) << capture.errors()[0];
        // None of the contents holds a 7, so getting 7 means the default was used and no entry was
        // kept from the bad file.
        EXPECT_EQ(store.getInt("soundOn", 7), 7);

        store.flush(); // nothing changed: the damaged file stays where it is
        EXPECT_EQ(readAll(path), content);
        store.setInt("soundOn", 0);
        store.flush();
        EXPECT_EQ(SettingsStore(path).getInt("soundOn", 7), 0);
        // ... and the first write keeps it aside, whole, once.
        std::vector<std::string> aside;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            // rfind from position 0 can match only at the start, so this is a prefix test.
            if (entry.path().filename().string().rfind("settings.json.unreadable-", 0) == 0) {
                aside.push_back(entry.path().string());
            }
        }
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readAll(aside[0]), content);
        store.setInt("soundOn", 1);
        store.flush();
        // Two entries are settings.json and the copy set aside; a second flush must add neither
        // another copy nor a leftover temporary.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
    }
}

// A FIFO in the file's place is a file that cannot be used: logged, defaults, no wait for a writer.
TEST(SettingsStore, AFifoInTheFilesPlaceStartsEmptyWithoutWaiting) {
    TestDir dir;
    const std::string path = dir.file("settings.json");
    testing_support::makeFifo(path);
    engine::log::Capture capture;
    // Optional, so that the constructor runs inside the call being watched. Opening a FIFO for
    // reading normally blocks until someone opens it for writing.
    std::optional<SettingsStore> store;
    EXPECT_TRUE(testing_support::returnsWithoutWaitingOn(path, [&] { store.emplace(path); }))
        << "loading the settings waited for a writer";
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("soundOn", 1), 1);
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_NE(capture.errors()[0].find("not a regular file"), std::string::npos) << capture.errors()[0];
}

// A flush killed midway leaves its temporary file; the next start removes it, not only the next
// flush (which may never come).
TEST(SettingsStore, TemporariesOfAKilledFlushGoAtTheNextLoad) {
    TestDir dir;
    const std::string path = dir.file("settings.json");
    {
        SettingsStore store(path);
        store.setInt("soundOn", 0);
        store.flush();
    }
    // The hook is set in the child only, so the parent's own file writes stay unaffected.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // _exit ends the child without unwinding or destructors, so nothing can tidy up the
        // half-written file. Status 0 means the hook was reached, 1 that the flush ran through
        // without it.
        engine::files::setWriteHook([](engine::files::WriteStage s) {
            if (s == engine::files::WriteStage::PartWritten) {
                ::_exit(0);
            }
        });
        SettingsStore store(path);
        store.setInt("soundOn", 1);
        store.flush();
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // A file the store did not create, to show that the cleanup removes only its own temporaries.
    testing_support::writeAll(dir.file("notes.txt"), "the player's own");
    const auto names = [&] {
        std::vector<std::string> all;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
            all.push_back(e.path().filename().string());
        }
        // Directory iteration has no fixed order, and the names are compared as a list below.
        std::sort(all.begin(), all.end());
        return all;
    };
    ASSERT_EQ(names().size(), 3u) << "the killed flush left its temporary file";

    // This store is never flushed, so whatever disappears from the directory was removed by
    // loading.
    const SettingsStore store(path);
    EXPECT_EQ(store.getInt("soundOn", 7), 0) << "the last whole flush";
    EXPECT_EQ(names(), (std::vector<std::string>{"notes.txt", "settings.json"}));
}

TEST(SettingsStore, FailedFlushKeepsValuesAndRetries) {
    TestDir dir;
    const std::string path = dir.file("settings.json");
    SettingsStore store(path);
    store.setInt("soundOn", 1);
    store.flush();
    store.setInt("soundOn", 0);
    engine::files::setWriteHook([](engine::files::WriteStage s) {
        if (s == engine::files::WriteStage::PartWritten) {
            throw engine::FileError("disk full");
        }
    });
    // The exception must reach the caller, while both the old file and the new value in memory
    // survive.
    EXPECT_THROW(store.flush(), engine::FileError);
    // Without clearing the hook, the retry below would fail in the same way.
    engine::files::setWriteHook({});
    EXPECT_EQ(SettingsStore(path).getInt("soundOn"), 1); // old file intact
    EXPECT_EQ(store.getInt("soundOn"), 0);
    // Nothing is set in between, so the failed flush must have left the store marked as changed;
    // otherwise this would write nothing and the file would still say 1.
    store.flush();
    EXPECT_EQ(SettingsStore(path).getInt("soundOn"), 0);
}

TEST(SettingsStore, InstanceLivesInTheConfigDir) {
    TestDir dir;
    engine::paths::setConfigDir(dir.file("config"));
    // Drops an instance made earlier, so that the next call to instance() builds one from the
    // directory just set.
    SettingsStore::resetInstance();
    SettingsStore::instance().setInt("soundOn", 0);
    SettingsStore::instance().flush();
    EXPECT_EQ(SettingsStore::instance().file(), dir.file("config") + "/settings.json");
    const engine::Json stored = engine::parseJson(readAll(dir.file("config/settings.json")));
    // Compared as parsed values, so spacing in the file does not matter.
    EXPECT_EQ(stored, engine::Json::parse(R"({"soundOn": 0})"));
    SettingsStore::resetInstance();
    engine::paths::setConfigDir("");
}

} // namespace
