#include "fuzz/FuzzEntries.h"

#include "app/barnfling-levels/LevelCheck.h"

#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/GameDataStructure.h"
#include "Scripts/GameSystem/Level/LevelManager.h"
#include "Scripts/Utils/EncryptionUtility.h"

#include "engine/app/InputScript.h"
#include "engine/app/Replay.h"
#include "engine/core/Log.h"
#include "engine/platform/Crypto.h"
#include "engine/platform/Files.h"
#include "engine/platform/Json.h"
#include "engine/platform/SettingsStore.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace fuzz {

namespace {

namespace fs = std::filesystem;
using GameSystem::GameDataManager;
using GameSystem::GameDataStructure;
using GameSystem::Level::LevelManager;

// A folder of the process's own for the files the readers take by path; removed at exit.
class Scratch {
public:
    Scratch() {
        engine::log::setConsole(false);
        dir_ = fs::temp_directory_path() / ("barnfling-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    fs::path file(const char* name) const { return dir_ / name; }

    // A plain write: the game's atomic one syncs to disk, which would slow the fuzzer a hundredfold.
    static void write(const fs::path& path, std::string_view data) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        if (!out.flush()) {
            throw std::runtime_error("cannot write " + path.string());
        }
    }

private:
    fs::path dir_;
};

Scratch& scratch() {
    static Scratch instance;
    return instance;
}

void expect(bool holds, const char* what) {
    if (!holds) {
        throw PropertyBroken{what};
    }
}

// The loader's refusals: the file's own errors. A save that cannot be used is refused with one
// of these, which the start shows to the player.
template <class Load> void refusedOrLoaded(Load&& load) {
    try {
        load();
    } catch (const engine::JsonError&) {
    } catch (const engine::CryptoError&) {
    } catch (const engine::FileError&) {
    }
}

void roundTrip(const GameDataStructure& state) {
    const std::string text = state.toJsonText();
    const GameDataStructure again = GameDataStructure::fromJsonText(text, "round trip");
    expect(again.toJsonText() == text, "a loaded game state changes when saved and loaded again");
}

} // namespace

void feedSave(std::string_view input) {
    const fs::path path = scratch().file("stats.dat");
    // As the file itself: almost always refused by Base64 or AES, which is what this part tests.
    refusedOrLoaded([&] {
        Scratch::write(path, input);
        if (auto state = GameDataManager::readSaveFile(path.string())) {
            roundTrip(*state);
        }
    });
    // As the plaintext of a save made with the game's key: the JSON and game-state part.
    refusedOrLoaded([&] {
        Scratch::write(path, Utils::EncryptionUtility::encrypt(input, GameDataManager::ENCRYPTION_KEY));
        if (auto state = GameDataManager::readSaveFile(path.string())) {
            roundTrip(*state);
        }
    });
}

void feedLevels(std::string_view input) {
    LevelManager::Levels levels;
    try {
        levels = LevelManager::parseConfig(input, "fuzz levels");
    } catch (const engine::JsonError&) {
        return;
    }
    // The checker takes anything the reader accepts.
    (void)content::checkLevels(levels);
    const std::string text = LevelManager::configToJson(levels).dump();
    const LevelManager::Levels again = LevelManager::parseConfig(text, "round trip");
    expect(LevelManager::configToJson(again).dump() == text,
           "a level configuration changes when written and read again");
}

void feedScript(std::string_view input) {
    try {
        const auto events = engine::parseInputScript(input, "fuzz script");
        for (std::size_t i = 1; i < events.size(); ++i) {
            expect(events[i - 1].t <= events[i].t, "script events out of time order");
        }
    } catch (const engine::UsageError&) {
    }
}

void feedSettings(std::string_view input) {
    const fs::path path = scratch().file("settings.json");
    Scratch::write(path, input);
    // A file that cannot be understood is logged and the store starts empty: it never throws.
    engine::SettingsStore store(path);
    (void)store.getInt("sound");
    (void)store.getFloat("volume", 1.0f);
    (void)store.getString("name");
    store.setInt("sound", 0);
    store.setString("name", "Anna");
    store.flush();
    const engine::SettingsStore again(path);
    expect(again.getInt("sound", 1) == 0 && again.getString("name") == "Anna",
           "a setting is lost when the store is flushed and loaded again");
}

void feedReplay(std::string_view input) {
    engine::Replay replay;
    try {
        replay = engine::Replay::parse(input, "fuzz replay", REPLAY_BUILD);
    } catch (const engine::ReplayError&) {
        return;
    }
    // What the runner then relies on: a screen it can open, time steps it can take, files it can
    // put in a folder of their own.
    expect(replay.width >= 1 && replay.width <= engine::Replay::MAX_SCREEN_SIDE && replay.height >= 1 &&
               replay.height <= engine::Replay::MAX_SCREEN_SIDE,
           "a replay's screen is out of range");
    for (const auto* files : {&replay.dataFiles, &replay.configFiles}) {
        for (const auto& [name, contents] : *files) {
            expect(engine::isPlainFileName(name), "a replay's file name is no plain file name");
        }
    }
    for (const engine::Replay::Frame& frame : replay.frames) {
        expect(frame.delta >= 0.f && frame.delta <= engine::Replay::MAX_FRAME_DELTA,
               "a replay's time step is out of range");
    }
    std::string text;
    try {
        text = replay.toText();
    } catch (const engine::ReplayError&) {
        return; // longer once written than a replay may be (its base64 grows)
    }
    const engine::Replay again = engine::Replay::parse(text, "round trip", REPLAY_BUILD);
    expect(again.toText() == text, "a replay changes when written and read again");
}

} // namespace fuzz
