#pragma once

#include "Scripts/Aspects/Aspect.h"
#include "Scripts/Aspects/IntAspect.h"
#include "Scripts/GameSystem/FarmConfig.h"
#include "Scripts/GameSystem/GameDataStructure.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace GameSystem {

// Owns the persistent game state. Made by the first getInstance(), which loads the save file
// (or, with none, keeps the defaults and raises the farm's first-run event). Nothing is saved
// automatically: callers call saveState() at their save points.
class GameDataManager {
public:
    // The save file's key, a build setting; never write it to a log.
    static constexpr std::string_view ENCRYPTION_KEY = BARNFLING_SAVE_KEY;
    static_assert(ENCRYPTION_KEY.size() == 32, "BARNFLING_SAVE_KEY must be 32 ASCII characters (AES-256)");

    // The instance, made (and the save file loaded) on first use. A save file that cannot be
    // read, decrypted or parsed throws from here; the instance then stays unmade, so the next
    // call tries again, and the file is left untouched.
    static GameDataManager& getInstance();
    static GameDataManager& Instance() { return getInstance(); }

    // Forgets the instance, so that the next getInstance() loads the save file again. For tests
    // and tools; the game itself keeps one instance for the whole run.
    static void discardInstance();

    GameDataManager(const GameDataManager&) = delete;
    GameDataManager& operator=(const GameDataManager&) = delete;

    // The current state; callers read and change it directly.
    GameDataStructure stats;

    Aspects::IntAspect& stars() { return stats.stars; }
    Aspects::IntAspect& eggs() { return stats.eggs; }
    Aspects::IntAspect& coins() { return stats.coins; }
    Aspects::Aspect<bool>& termsOfUseAccepted() { return stats.termsOfUseAccepted; }
    FarmConfig& farmConfig() { return stats.farmConfig; }
    void setFarmConfig(FarmConfig config) { stats.farmConfig = std::move(config); }

    // Saves the state: it is serialised and encrypted here, and the file is replaced whole (a
    // crash mid-save leaves the previous file) by the engine's save writer, off the frame, in the
    // order of the saves. A write that fails (a full disk, a folder that went read-only) does not
    // reach the caller, who goes on as if saved: the state stays in memory, saveProblem says why,
    // and the next save point writes the whole state again.
    void saveState();

    // Waits until the saves handed over so far are on disk (or have failed) and takes their
    // outcome into saveProblem. True when the state last saved is on disk. For the end of a run,
    // tools and tests; the game itself never waits on the disk in a frame.
    bool finishSaving();

    // Why the game state cannot be saved, in plain words ("disk full", "folder not writable"), or
    // empty while saves reach the disk. Set on the main thread when a write's outcome comes in
    // (the frame after the save); changed only when the reason changes, so a follower hears of a
    // problem once and of its end once.
    Aspects::Aspect<std::string> saveProblem{std::string()};

    int getCurrentLevel() const { return stats.availableLevel; }
    void enableLevel(int level) { stats.availableLevel = level; }
    void enableNextLevel() { stats.availableLevel += 1; }

    // The data directory followed by "/stats.dat".
    static std::string saveFilePath();

    // The state in the save file at `path`, or nothing when nothing is there. Anything else that
    // cannot be used throws, with the reason: a folder or other non-file in its place, a file that
    // cannot be read, decoded, decrypted or parsed. Neither the file nor the instance is touched, so
    // the start can check the save before the game asks for its state.
    static std::optional<GameDataStructure> readSaveFile(const std::string& path);
    // The plain text of a file written as the save is (encrypted, whole), or nothing when there is
    // no file; the file system's and the cipher's errors reach the caller.
    static std::optional<std::string> readEncryptedFile(const std::string& path);

private:
    GameDataManager();
    void loadState();
    void processSaveOutcome(bool ok, std::uint64_t ticket, const std::string& reason,
                            const std::string& message);

    static std::unique_ptr<GameDataManager> m_instance;
    // Tells the outcomes of this instance's saves from those of an instance that went before.
    std::uint64_t generation_ = 0;
    std::uint64_t lastTicket_ = 0;
    std::uint64_t lastOutcome_ = 0;
};

} // namespace GameSystem
