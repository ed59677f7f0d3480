/*
 * Checks how the game state travels to stats.dat and back: the defaults of a first start, the
 * encrypted format, loading, refused files and writes that fail. The fixture gives each of its
 * tests a temporary data folder and no live GameDataManager, so the first getInstance() builds its
 * state from whatever stats.dat holds at that moment. Tests therefore place the file, or discard
 * the manager, before asking for the instance. Saving takes two calls, saveState() to ask for it
 * and finishSaving() to learn whether it succeeded. The openssl command acts as a second
 * implementation of the cipher, so an error that encrypt and Decrypt share would still show.
 */
#include "Scripts/GameSystem/Events/FarmEventBus.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/Utils/EncryptionUtility.h"

#include "tests/support/TestDir.h"

#include "engine/core/Log.h"
#include "engine/platform/Crypto.h"
#include "engine/platform/Files.h"
#include "engine/platform/Json.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using GameSystem::GameDataManager;
using GameSystem::GameDataStructure;
using testing_support::readAll;
using testing_support::writeAll;

// Turns each key byte into two hex digits, high half first, as openssl's -K expects: 'A' is 65, 65
// >> 4 is 4 and 65 & 15 is 1, giving "41".
std::string keyHex() {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    // The bytes are read as unsigned because a negative char would index in front of the digits.
    for (unsigned char c : GameDataManager::ENCRYPTION_KEY) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// Runs the real openssl command on a file; the key goes on the command line as hex, the IV is
// sixteen zero bytes, the Base64 is one line (-A).
std::string openssl(const std::string& direction, const fs::path& in, const fs::path& out) {
    // With the key given by -K, openssl derives nothing from a password and writes no salt header,
    // so the file is the bare ciphertext in Base64. The single quotes keep a path with spaces in
    // one piece for the shell.
    const std::string command = "openssl enc " + direction + " -aes-256-cbc -K " + keyHex() +
                                " -iv 00000000000000000000000000000000 -base64 -A -in '" + in.string() +
                                "' -out '" + out.string() + "' 2>/dev/null";
    // std::system returns a wait status, not the exit code, hence the two macros: the command must
    // have ended by itself, and with code 0. A failure is recorded without stopping the test, and
    // whatever the output file holds is still returned.
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    return readAll(out);
}

// The exact text toJsonText() gives for an untouched state; the first-start test compares it
// character by character, so indentation and member order count. A new member or a changed default
// in the state has to be entered here too.
const char* DEFAULT_STATE_JSON = R"({
    "stars": {
        "m_value": 0,
        "m_defaultValue": 0,
        "minValue": 0,
        "maxValue": 2147483647
    },
    "eggs": {
        "m_value": 100,
        "m_defaultValue": 100,
        "minValue": 0,
        "maxValue": 2147483647
    },
    "coins": {
        "m_value": 50,
        "m_defaultValue": 50,
        "minValue": 0,
        "maxValue": 2147483647
    },
    "termsOfUseAccepted": {
        "m_value": false,
        "m_defaultValue": false
    },
    "farmName": {
        "m_value": "",
        "m_defaultValue": ""
    },
    "farmConfig": {
        "sectionConfigs": {
            "_serializedList": []
        },
        "farmName": ""
    },
    "availableLevel": 0,
    "adsWatched": 0
})";

// Tests that need a save file of their own. The manager is a singleton and the data directory and
// write hook are process-wide, so all three are put back around each test.
class SaveFile : public testing::Test {
protected:
    // The directory is set before any test can ask for the instance, and a manager left from
    // elsewhere is dropped so that it cannot stand in for a fresh load.
    void SetUp() override {
        engine::paths::setDataDir(dir.string());
        GameDataManager::discardInstance();
        savePath = dir / "stats.dat";
    }
    // The manager goes first, while the data directory still names the temporary folder. The hook
    // is cleared here as well because a test that stops half way could leave its own installed.
    void TearDown() override {
        GameDataManager::discardInstance();
        engine::files::setWriteHook(nullptr);
        engine::paths::setDataDir("");
    }

    // Encrypts the text with the openssl command and puts it where the game looks for its save.
    void saveWithOpenssl(const std::string& json) {
        writeAll(dir / "plain.json", json);
        writeAll(savePath, openssl("-e", dir / "plain.json", dir / "cipher.txt"));
    }

    // Declared before dir because members are initialised in this order and dir takes its path
    // from it.
    testing_support::TestDir temp;
    const fs::path dir = temp.path();
    fs::path savePath;
};

// Counts the first-run events, so that a second one would show as well as a missing one.
struct FirstRunListener {
    int calls = 0;
    void firstRun() { ++calls; }
};

// The listener subscribes before the first getInstance(), since the event is raised inside that
// call. It leaves the bus straight afterwards because it is a local and the bus outlives it.
TEST_F(SaveFile, FirstStartKeepsTheDefaultsAndWritesNothingUntilASave) {
    auto& bus = GameSystem::Events::FarmEventBus::getInstance();
    FirstRunListener listener;
    bus.onFirstRun.subscribe(&listener, &FirstRunListener::firstRun);
    engine::log::Capture capture;
    GameDataManager& manager = GameDataManager::getInstance();
    bus.onFirstRun.unsubscribe(&listener, &FirstRunListener::firstRun);

    // Comparing the whole list also proves that nothing else was logged, such as a save nobody
    // asked for.
    EXPECT_EQ(capture.texts(), (std::vector<std::string>{"Save game state not found! Using defaults!",
                                                         "[Event triggered] First run! No game state yet."}));
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(manager.stats.toJsonText(), DEFAULT_STATE_JSON);
    EXPECT_EQ(manager.getCurrentLevel(), 0);
    EXPECT_FALSE(fs::exists(savePath));
    // A second request returns the same object; it does not load again.
    EXPECT_EQ(&GameDataManager::getInstance(), &manager);

    capture.clear();
    manager.saveState();
    EXPECT_TRUE(manager.finishSaving());
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"Saved game progress stats to " + savePath.string()});
    EXPECT_TRUE(fs::exists(savePath));
}

// Asks for the state from inside the first-run event, while the manager is still being made. The
// exception is caught here so that it does not travel through the bus into the outer
// getInstance().
struct GreedyFirstRunListener {
    bool refused = false;
    void firstRun() {
        try {
            GameDataManager::getInstance();
        } catch (const std::logic_error&) {
            refused = true;
        }
    }
};

// Without the refusal, the inner request would find no finished instance, start another load,
// raise the event again and so never end. The outer request must still complete and leave a usable
// instance.
TEST_F(SaveFile, AFirstRunHandlerThatAsksForTheStateIsRefusedNotRecursedInto) {
    auto& bus = GameSystem::Events::FarmEventBus::getInstance();
    GreedyFirstRunListener listener;
    bus.onFirstRun.subscribe(&listener, &GreedyFirstRunListener::firstRun);
    GameDataManager& manager = GameDataManager::getInstance();
    bus.onFirstRun.unsubscribe(&listener, &GreedyFirstRunListener::firstRun);
    EXPECT_TRUE(listener.refused);
    EXPECT_EQ(&GameDataManager::getInstance(), &manager);
}

TEST_F(SaveFile, TheOpensslCommandDecryptsASaveToExactlyTheJsonTheGameWrote) {
    GameDataManager& manager = GameDataManager::getInstance();
    manager.eggs().setValue(97);
    // The umlaut and the quotation marks check that UTF-8 and JSON escaping survive the round
    // trip.
    manager.stats.farmName.setValue("Grüne Wiese \"3\"");
    manager.termsOfUseAccepted().setValue(true);
    GameSystem::SectionConfig barn{"Barn", {}, true};
    barn.itemConfigs.add("Roof", {"Roof", true});
    barn.itemConfigs.add("Door", {"Door", false});
    manager.farmConfig().sectionConfigs.add("Barn", barn);
    manager.farmConfig().sectionConfigs.add("Field", {"Field", {}, false});
    manager.farmConfig().farmName = "Sunny Acres";
    manager.stats.adsWatched = 4;
    manager.saveState();
    ASSERT_TRUE(manager.finishSaving());

    const std::string file = readAll(savePath);
    EXPECT_EQ(file.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos)
        << "only Base64, no line break at the end";
    // AES works on blocks of 16 bytes, so the decoded ciphertext must be a multiple of 16.
    EXPECT_EQ(engine::crypto::base64Decode(file).size() % 16, 0u);

    const std::string decrypted = openssl("-d", savePath, dir / "plain.json");
    EXPECT_EQ(decrypted, manager.stats.toJsonText());
    // Entries in the order they were added, members in the order of the state.
    EXPECT_NE(decrypted.find(R"("Key": "Roof")"), std::string::npos);
    // Roof was added before Door, so a container that sorted by name would fail here. Barn and
    // Field below are in alphabetical order anyway and could not tell the two apart.
    EXPECT_LT(decrypted.find(R"("Key": "Roof")"), decrypted.find(R"("Key": "Door")"));
    EXPECT_LT(decrypted.find(R"("Key": "Barn")"), decrypted.find(R"("Key": "Field")"));
    EXPECT_NE(decrypted.find("\"m_value\": 97,"), std::string::npos);

    // Equal states give equal files.
    manager.saveState();
    EXPECT_TRUE(manager.finishSaving());
    // Nothing in the file may vary from save to save, neither a salt nor a random IV nor a time
    // stamp.
    EXPECT_EQ(readAll(savePath), file);
    GameDataManager::discardInstance();
    GameDataManager& reloaded = GameDataManager::getInstance();
    EXPECT_EQ(reloaded.stats.toJsonText(), decrypted);
    // Loading and saving again must reproduce the same bytes, which shows that the load lost or
    // changed nothing.
    reloaded.saveState();
    EXPECT_TRUE(reloaded.finishSaving());
    EXPECT_EQ(readAll(savePath), file);
}

// The JSON here is laid out differently from what the game writes, so loading has to depend on its
// content and not on its spacing.
TEST_F(SaveFile, AStateEncryptedByTheOpensslCommandLoadsAsStored) {
    saveWithOpenssl(R"({
  "stars": {"m_value": 7, "m_defaultValue": 0, "minValue": 0, "maxValue": 5},
  "eggs": {"m_value": 3, "m_defaultValue": 100, "minValue": 0, "maxValue": 2147483647},
  "coins": {"m_value": 1234, "m_defaultValue": 50, "minValue": 0, "maxValue": 2147483647},
  "termsOfUseAccepted": {"m_value": true, "m_defaultValue": false},
  "farmName": {"m_value": "old", "m_defaultValue": ""},
  "farmConfig": {"sectionConfigs": {"_serializedList": [
      {"Key": "Orchard", "Value": {"sectionName": "Orchard", "itemConfigs": {"_serializedList": [
          {"Key": "Tree", "Value": {"itemName": "Tree", "isActive": true}}]}, "isComplete": false}},
      {"Key": "Barn", "Value": {"sectionName": "Barn", "itemConfigs": {"_serializedList": []}, "isComplete": true}}
    ]}, "farmName": "Hill Farm"},
  "availableLevel": 12,
  "adsWatched": 2
})");
    engine::log::Capture capture;
    GameDataManager& manager = GameDataManager::getInstance();
    EXPECT_FALSE(capture.contains("Save game state not found! Using defaults!"));
    EXPECT_EQ(manager.stars().value(), 7); // outside its stored bounds: kept until the next assignment
    EXPECT_EQ(manager.stars().maxValue, 5);
    EXPECT_EQ(manager.eggs().value(), 3);
    EXPECT_EQ(manager.coins().value(), 1234);
    EXPECT_TRUE(manager.termsOfUseAccepted().value());
    EXPECT_EQ(manager.stats.farmName.value(), "old");
    EXPECT_EQ(manager.farmConfig().farmName, "Hill Farm");
    EXPECT_EQ(manager.getCurrentLevel(), 12);
    EXPECT_EQ(manager.stats.adsWatched, 2);
    ASSERT_EQ(manager.farmConfig().sectionConfigs.size(), 2u);
    // Orchard stays ahead of Barn: sections keep the order of the file, not that of the alphabet.
    EXPECT_EQ(manager.farmConfig().sectionConfigs.begin()->first, "Orchard");
    EXPECT_TRUE(manager.farmConfig().sectionConfigs.at("Orchard").itemConfigs.at("Tree").isActive);
    EXPECT_TRUE(manager.farmConfig().sectionConfigs.at("Barn").isComplete);
    // The same 7 that was kept on loading is now cut to the stored maximum of 5, because
    // assignment applies the bounds.
    manager.stars().setValue(7);
    EXPECT_EQ(manager.stars().value(), 5);
}

// A file that cannot be read must not pass for a first start: with defaults in memory, the next
// save would replace the player's progress. Each case therefore expects an exception, an unchanged
// file and no first-run event.
TEST_F(SaveFile, ADamagedSaveFailsTheRequestAndIsLeftAsItWas) {
    const std::string key(GameDataManager::ENCRYPTION_KEY);
    // 32 characters, a valid key length, so encrypting works and only decrypting with the game's
    // key fails. Key and text are fixed, so the outcome is the same on every run.
    const std::string otherKey = "0123456789abcdef0123456789abcdef";
    const std::string repeatedSection =
        R"({"farmConfig": {"sectionConfigs": {"_serializedList": [
            {"Key": "Barn", "Value": {"sectionName": "Barn"}},
            {"Key": "Barn", "Value": {"sectionName": "Barn"}}]}}})";
    // Tells which step must refuse the file: decoding and decrypting, or reading the JSON that
    // comes out.
    enum Fault { Cipher, Json };
    struct Case {
        const char* name;
        std::string file;
        Fault fault;
    };
    // The second case is sound Base64 of 20 bytes, which is not a multiple of 16. The Json cases
    // are encrypted with the right key, so they get past the cipher and fail on their content.
    const std::vector<Case> cases = {
        {"bad Base64", "this is not base64!", Cipher},
        {"wrong length", engine::crypto::base64Encode(engine::crypto::bytesOf("twenty bytes of text")),
         Cipher},
        {"bad padding", Utils::EncryptionUtility::encrypt(DEFAULT_STATE_JSON, otherKey), Cipher},
        {"invalid JSON", Utils::EncryptionUtility::encrypt(R"({"stars": {"m_value": 1,)", key), Json},
        {"repeated section name", Utils::EncryptionUtility::encrypt(repeatedSection, key), Json},
        {"wrong type", Utils::EncryptionUtility::encrypt(R"({"eggs": {"m_value": "many"}})", key), Json},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameDataManager::discardInstance();
        writeAll(savePath, c.file);
        engine::log::Capture capture;
        for (int attempt = 0; attempt < 2; ++attempt) { // nothing was kept: the second request tries again
            if (c.fault == Cipher) {
                EXPECT_THROW(GameDataManager::getInstance(), engine::CryptoError);
            } else {
                EXPECT_THROW(GameDataManager::getInstance(), engine::JsonError);
            }
        }
        EXPECT_EQ(readAll(savePath), c.file);
        EXPECT_FALSE(capture.contains("[Event triggered] First run! No game state yet."));
    }
    // Once the file is sound again the next request loads it.
    saveWithOpenssl(R"({"availableLevel": 5})");
    // No discard is needed first, because the failed requests above left no instance behind.
    EXPECT_EQ(GameDataManager::getInstance().getCurrentLevel(), 5);
    EXPECT_EQ(GameDataManager::getInstance().eggs().value(), 100); // missing members keep their defaults
}

// The farm name prompt takes 16 characters (accented letters count as one each); a longer name in
// any of the three places a state holds one was not written by the game.
TEST(GameDataStructure, AFarmNameLongerThanThePromptTakesIsRefused) {
    // 16 letters of two bytes each make 32 bytes, so a limit that counted bytes would wrongly
    // refuse this name.
    std::string sixteenAccented;
    for (int i = 0; i < 16; ++i) {
        sixteenAccented += "\xc3\x84"; // Ä
    }
    const std::string member[] = {"farmName.m_value", "farmName.m_defaultValue", "farmConfig.farmName"};
    for (const std::string& where : member) {
        for (const auto& [name, accepted] :
             {std::pair{std::string(16, 'a'), true}, std::pair{sixteenAccented, true},
              std::pair{std::string(17, 'a'), false}, std::pair{sixteenAccented + "a", false},
              std::pair{std::string(200000, 'a'), false}}) {
            SCOPED_TRACE(where + " of " + std::to_string(name.size()) + " bytes");
            // Starts from a complete default state and changes one name, so a refusal can only
            // come from that name.
            engine::Json state = GameDataStructure().toJson();
            if (where == "farmConfig.farmName") {
                state["farmConfig"]["farmName"] = name;
            } else {
                // Takes the part after the dot: "farmName.m_value" has it at index 8, so substr(9)
                // gives "m_value".
                state["farmName"][where.substr(where.find('.') + 1)] = name;
            }
            if (accepted) {
                EXPECT_NO_THROW(GameDataStructure::fromJsonText(state.dump(), "stats.dat"));
                continue;
            }
            try {
                GameDataStructure::fromJsonText(state.dump(), "stats.dat");
                ADD_FAILURE() << "accepted";
            } catch (const engine::JsonError& e) {
                // rfind with position 0 matches only at the start, so the message has to open with
                // the file and the full path of the member.
                EXPECT_EQ(std::string(e.what()).rfind("stats.dat." + where + ": a farm name of ", 0), 0u)
                    << e.what();
            }
        }
    }
}

// Each round changes the coins, makes the save fail at another stage and checks that the old file,
// the state in memory and the reported reason are right. Saving without a fault at the end must
// then write what the rounds piled up.
TEST_F(SaveFile, AFailedWriteKeepsTheOldFileAndTheStateAndTheNextSaveWritesIt) {
    GameDataManager& manager = GameDataManager::getInstance();
    manager.saveState();
    ASSERT_TRUE(manager.finishSaving());
    const std::string before = readAll(savePath);
    std::vector<std::string> problems;
    // Collects each new value of saveProblem in order, so that a repeated or missing notice shows.
    struct Follower {
        std::vector<std::string>* seen;
        void changed(Aspects::Aspect<std::string>&, std::string, std::string now) { seen->push_back(now); }
    } follower{&problems};
    manager.saveProblem.onChange.subscribe(&follower, &Follower::changed);

    const struct {
        const char* name;
        engine::files::WriteStage stage;
        std::errc error;
        const char* reason;
    } faults[] = {
        {"full disk half way", engine::files::WriteStage::PartWritten, std::errc::no_space_on_device,
         "disk full"},
        {"read-only folder", engine::files::WriteStage::TempCreated, std::errc::read_only_file_system,
         "folder not writable"},
        {"sync fails", engine::files::WriteStage::Written, std::errc::io_error, "disk error"},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.name);
        // Makes memory differ from the file in each round: the default 50 becomes 51, 52 and then
        // 53.
        manager.coins().setValue(manager.coins().value() + 1);
        // The hook is called at the stages of a write, and throwing at the chosen one stands in
        // for a real disk error. It stays installed until finishSaving() has returned, so that the
        // save meets it.
        engine::files::setWriteHook([&fault](engine::files::WriteStage stage) {
            if (stage == fault.stage) {
                throw engine::FileError("cannot write stats.dat: injected",
                                        std::make_error_code(fault.error));
            }
        });
        engine::log::Capture capture;
        EXPECT_NO_THROW(manager.saveState()); // the caller goes on: Continue, Farm, the shop
        EXPECT_FALSE(manager.finishSaving());
        engine::files::setWriteHook(nullptr);
        EXPECT_EQ(manager.saveProblem.value(), fault.reason);
        EXPECT_TRUE(capture.contains("Cannot save game progress stats (" + std::string(fault.reason) +
                                     "): cannot write stats.dat: injected"))
            << testing::PrintToString(capture.texts());
        EXPECT_EQ(readAll(savePath), before);
        // A failed write must also remove its temporary file, whichever stage it had reached.
        int temporaries = 0;
        for (const auto& entry : fs::directory_iterator(dir)) {
            temporaries += entry.path().filename().string().rfind(".stats.dat.tmp-", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(temporaries, 0);
    }
    // Saving again while the problem lasts says nothing new; the next good save writes the state
    // kept in memory and ends the problem.
    EXPECT_EQ(problems, (std::vector<std::string>{"disk full", "folder not writable", "disk error"}));
    const int coins = manager.coins().value();
    manager.saveState();
    EXPECT_TRUE(manager.finishSaving());
    EXPECT_EQ(manager.saveProblem.value(), "");
    EXPECT_EQ(problems.back(), "");
    manager.saveProblem.onChange.unsubscribe(&follower, &Follower::changed);
    GameDataManager::discardInstance();
    // The manager was discarded, so the 53 coins can only have come from the file.
    EXPECT_EQ(GameDataManager::getInstance().coins().value(), coins);
}

// enableLevel(3) followed by enableNextLevel() gives 4 in memory while the file keeps its old
// bytes. The discard comes without finishSaving(), so the test also relies on a requested save
// reaching the file before the state is read again.
TEST_F(SaveFile, LevelChangesReachTheFileOnlyAtTheNextSave) {
    GameDataManager& manager = GameDataManager::getInstance();
    manager.saveState();
    ASSERT_TRUE(manager.finishSaving());
    const std::string before = readAll(savePath);
    manager.enableLevel(3);
    manager.enableNextLevel();
    EXPECT_EQ(manager.getCurrentLevel(), 4);
    EXPECT_EQ(readAll(savePath), before);
    manager.saveState();
    GameDataManager::discardInstance();
    EXPECT_EQ(GameDataManager::getInstance().getCurrentLevel(), 4);
}

TEST(EncryptionUtility, AWholeBlockOfPlaintextGainsAFullBlockOfPadding) {
    const std::string key(GameDataManager::ENCRYPTION_KEY);
    for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 32u}) {
        SCOPED_TRACE(length);
        const std::string plain(length, 'x');
        const std::string cipher = Utils::EncryptionUtility::encrypt(plain, key);
        // Padding is always added, at least one byte and at most 16: lengths 0, 1 and 15 give 16
        // bytes, 16 and 17 give 32, and 32 gives 48.
        EXPECT_EQ(engine::crypto::base64Decode(cipher).size(), (length / 16 + 1) * 16);
        EXPECT_EQ(Utils::EncryptionUtility::Decrypt(cipher, key), plain);
    }
    // A byte-order mark in front of the plaintext is not part of the text.
    EXPECT_EQ(
        Utils::EncryptionUtility::Decrypt(Utils::EncryptionUtility::encrypt("\xEF\xBB\xBF{}", key), key),
        "{}");
    // A key of the wrong length is the caller's mistake and has its own exception type, apart from
    // the CryptoError of a damaged file.
    EXPECT_THROW(Utils::EncryptionUtility::encrypt("x", "short key"), std::invalid_argument);
}

} // namespace
