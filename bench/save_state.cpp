// What a save point costs the main thread: the game's saveState (serialise, encrypt, hand the
// bytes to the save writer) against the same save written on the calling thread (serialise,
// encrypt, temporary file, fsync, rename, fsync of the folder), on a farm of a returning player.
// The ratio queued / on the thread is the frame time a save no longer takes; WriteOffTheThread is
// what the writer's thread spends per save, for the disk's side of it.
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/Utils/EncryptionUtility.h"

#include "tests/support/TestDir.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/SaveWriter.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using GameSystem::GameDataManager;

// Four sections of six items each, half of them built, a name and some progress.
GameDataManager& farmOfAReturningPlayer(const testing_support::TestDir& dir) {
    engine::log::setConsole(false);
    engine::paths::setDataDir(dir.path().string());
    GameDataManager::discardInstance();
    GameDataManager& game = GameDataManager::getInstance();
    game.termsOfUseAccepted().setValue(true);
    game.stars().setValue(7);
    game.coins().setValue(1234);
    game.stats.availableLevel = 12;
    game.stats.farmName.setValue("Sunny Acres");
    for (int s = 0; s < 4; ++s) {
        const std::string section = "Section" + std::to_string(s);
        GameSystem::SectionConfig config{section, {}, s < 2};
        for (int i = 0; i < 6; ++i) {
            const std::string item = section + "Item" + std::to_string(i);
            config.itemConfigs.add(item, {item, s < 2 || i < 3});
        }
        game.farmConfig().sectionConfigs.add(section, config);
    }
    game.farmConfig().farmName = "Sunny Acres";
    return game;
}

void finish(const testing_support::TestDir&) {
    GameDataManager::discardInstance();
    engine::paths::setDataDir("");
}

// The game's save point as it is now: the main thread's part only. Each save is waited for
// outside the timing, so every one is a write of its own rather than one that replaces another
// still in the queue; the wait spins, as a main thread busy with its frames would be, rather than
// sleeping (a thread woken from a sleep runs on cold caches, which a game's main thread is not).
void BM_SaveState_MainThread_Queued(benchmark::State& state) {
    testing_support::TestDir dir;
    GameDataManager& game = farmOfAReturningPlayer(dir);
    const std::string path = GameDataManager::saveFilePath();
    engine::SaveWriter& writer = engine::SaveWriter::instance();
    for (auto _ : state) {
        const std::uint64_t before = writer.lastOutcome(path).ticket;
        game.stats.adsWatched += 1;
        game.saveState();
        state.PauseTiming();
        while (writer.lastOutcome(path).ticket == before) {
        }
        state.ResumeTiming();
    }
    game.finishSaving();
    finish(dir);
}
BENCHMARK(BM_SaveState_MainThread_Queued)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The same save with the write on the calling thread, as a save point was before the writer.
void BM_SaveState_MainThread_Synchronous(benchmark::State& state) {
    testing_support::TestDir dir;
    GameDataManager& game = farmOfAReturningPlayer(dir);
    const std::string path = GameDataManager::saveFilePath();
    for (auto _ : state) {
        game.stats.adsWatched += 1;
        const std::string text =
            Utils::EncryptionUtility::encrypt(game.stats.toJsonText(), GameDataManager::ENCRYPTION_KEY);
        engine::files::writeAtomic(path, text);
        benchmark::DoNotOptimize(text.data());
    }
    finish(dir);
}
BENCHMARK(BM_SaveState_MainThread_Synchronous)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Serialising and encrypting alone: what the main thread cannot hand off.
void BM_SaveState_SerialiseAndEncrypt(benchmark::State& state) {
    testing_support::TestDir dir;
    GameDataManager& game = farmOfAReturningPlayer(dir);
    for (auto _ : state) {
        game.stats.adsWatched += 1;
        std::string text =
            Utils::EncryptionUtility::encrypt(game.stats.toJsonText(), GameDataManager::ENCRYPTION_KEY);
        benchmark::DoNotOptimize(text.data());
    }
    finish(dir);
}
BENCHMARK(BM_SaveState_SerialiseAndEncrypt)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A save point and its write to the end, as the writer's thread does it: what the disk costs.
void BM_SaveState_WriteOffTheThread(benchmark::State& state) {
    testing_support::TestDir dir;
    GameDataManager& game = farmOfAReturningPlayer(dir);
    for (auto _ : state) {
        game.stats.adsWatched += 1;
        game.saveState();
        game.finishSaving();
    }
    finish(dir);
}
BENCHMARK(BM_SaveState_WriteOffTheThread)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
