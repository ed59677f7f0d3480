#include "app/barnfling/StartCheck.h"

#include "app/barnfling-levels/LevelCheck.h"

#include "Scripts/GameSystem/Daily/DailyLevel.h"
#include "Scripts/GameSystem/Daily/DailyProgress.h"
#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/Level/LevelManager.h"

#include "engine/app/AppStart.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Resources.h"
#include "engine/ui/TextLayout.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using GameSystem::GameDataManager;
using GameSystem::GameDataStructure;
using GameSystem::Level::LevelManager;

// Compares all the keys, so it does not rely on the order of the container; gaps are not told:
// levels 1, 2 and 5 give "it has levels 1 to 5". The empty case leaves early because begin() could
// not be dereferenced.
std::string levelRange(const LevelManager::Levels& levels) {
    if (levels.empty()) {
        return "it has no levels";
    }
    int low = levels.begin()->first;
    int high = low;
    for (const auto& [number, level] : levels) {
        low = std::min(low, number);
        high = std::max(high, number);
    }
    return "it has levels " + std::to_string(low) + " to " + std::to_string(high);
}

// The reader's own words for the log (the JSON reader keeps them printable): short, and without
// the path it repeats.
std::string technicalDetail(const std::string& path, std::string detail) {
    // The order matters: the bare path is looked for in what the first pass left, so "cannot read
    // P: P: bad value" shrinks to "bad value".
    for (const std::string& prefix : {"cannot read " + path + ": ", path + ": "}) {
        if (detail.rfind(prefix, 0) == 0) {
            detail.erase(0, prefix.size());
        }
    }
    constexpr std::size_t LONGEST = 160;
    // The limit counts bytes before the dots: a detail of 200 becomes 160 and "...", 163 in all.
    if (detail.size() > LONGEST) {
        detail.resize(LONGEST);
        detail += "...";
    }
    return detail;
}

// A file the game keeps in the data folder and reads at the start (the save, the daily
// progress): what it is called, what is lost without it, and the way on that sets it aside.
struct KeptFile {
    const char* name;     // "The saved game"
    const char* holds;    // "your progress"
    const char* notAFile; // what a folder or a FIFO in its place is called
    const char* wayOn;    // what the button does, up to the name it keeps the old file under
    const char* button;
    const char* folder; // how the folder is introduced
};

const KeptFile SAVE{
    "The saved game",
    "your progress",
    "what is there is not a save file",
    "\"Start a new game\" starts again from the first level and keeps the file beside the new "
    "save as ",
    "Start a new game",
    "The saved game is in "};
// What the daily progress holds is worth less (a streak of days), so its way on starts the streak
// again and keeps the save as it is.
const KeptFile DAILY{
    "The daily level's progress",
    "your daily streak",
    "what is there is not a progress file",
    "\"Start a new streak\" keeps your game and farm, starts the daily streak again and keeps "
    "the file beside the new one as ",
    "Start a new streak",
    "It is in "};

// What the player reads: what happened, that nothing is lost either way, and where the file is;
// the reader's detail goes to the log only.
engine::StartupError unreadable(const KeptFile& file, const std::string& filePath, const std::string& why,
                                const std::string& detail) {
    engine::log::error(std::string(file.name) + " " + filePath +
                       " cannot be read: " + technicalDetail(filePath, detail));
    const std::filesystem::path path(filePath);
    return engine::StartupError(
        std::string(file.name) + " cannot be read: " + why + ", so " + file.holds +
            " cannot be loaded. Nothing is lost: if you quit, the file stays as it is. " + file.wayOn +
            path.filename().string() + ".unreadable-(date and time). " + file.folder +
            path.parent_path().string() + ".",
        [filePath, name = std::string(file.name)] { putAside(filePath, "unreadable", name); }, file.button);
}

// A file the game may not open is no damaged file: what is in it is whole, so nothing new is
// offered over it; what the player can do is give the permission back.
engine::StartupError notPermitted(const KeptFile& file, const std::string& path, const std::string& detail) {
    engine::log::error(std::string(file.name) + " " + path +
                       " cannot be opened: " + technicalDetail(path, detail));
    return engine::StartupError(
        std::string(file.name) +
        " cannot be opened: this user has no permission to read it. Your progress is "
        "still in it and nothing has been changed. Give your user permission to read and write " +
        path + " (its owner can, with chmod u+rw), or start the game as the user it belongs to.");
}

// `read(path)`, with whatever stops it said as the start's error.
template <typename Read> auto readKept(const KeptFile& file, const std::string& path, Read read) {
    try {
        return read(path);
    } catch (const engine::FileError& e) {
        if (e.code() == std::errc::permission_denied || e.code() == std::errc::operation_not_permitted) {
            throw notPermitted(file, path, e.what());
        }
        // A folder, a FIFO or a huge file in its place.
        throw unreadable(file, path,
                         e.code() ? "the file cannot be opened (" + e.code().message() + ")"
                                  : std::string(file.notAFile),
                         e.what());
    } catch (const std::exception& e) {
        throw unreadable(file, path, "the file is damaged", e.what());
    }
}

} // namespace

std::string putAside(const std::string& path, const std::string& why, const std::string& what) {
    const std::string aside = engine::files::putAside(path, why).string();
    engine::log::info(what + " was put aside as " + aside);
    return aside;
}

void checkStart(bool levelSceneFirst) {
    const std::string savePath = GameDataManager::saveFilePath();
    const std::optional<GameDataStructure> saved = readKept(SAVE, savePath, &GameDataManager::readSaveFile);
    readKept(DAILY, GameSystem::Daily::DailyProgress::filePath(),
             &GameSystem::Daily::DailyProgress::readFile);

    LevelManager::Levels levels;
    try {
        levels = LevelManager::readConfigResource();
    } catch (const std::exception& e) {
        throw engine::StartupError("The level configuration " +
                                   std::string(LevelManager::LEVEL_CONFIG_RESOURCE_PATH) +
                                   " cannot be read (" + e.what() + ").");
    }
    // The daily set is read when the farm shows its button; a broken one is said here, once.
    if (const std::optional<std::string> daily =
            engine::Resources::tryLoadText(GameSystem::Daily::DailyLevel::DAILY_CONFIG_RESOURCE_PATH)) {
        try {
            LevelManager::parseConfig(*daily, GameSystem::Daily::DailyLevel::DAILY_CONFIG_RESOURCE_PATH);
        } catch (const std::exception& e) {
            throw engine::StartupError(
                "The daily levels " + std::string(GameSystem::Daily::DailyLevel::DAILY_CONFIG_RESOURCE_PATH) +
                " cannot be read (" + e.what() + ").");
        }
    }
    if (!levelSceneFirst) {
        // The farm starts without a level; its play button deals with a save past the last one.
        return;
    }
    const int current = saved ? saved->availableLevel : GameDataStructure().availableLevel;
    if (!levels.contains(current)) {
        throw engine::StartupError("There is no level " + std::to_string(current) +
                                   " to play: the saved game is past the level configuration's end (" +
                                   levelRange(levels) + ").");
    }
    const std::string prefix = "level " + std::to_string(current) + ": ";
    // The current level alone: only its problems stop the start, and a later level is checked at
    // the first start that finds it current.
    LevelManager::Levels one;
    one.add(current, levels.at(current));
    std::vector<std::string> problems;
    try {
        problems = content::checkLevels(one);
    } catch (const std::exception& e) {
        // Whatever stops the check (memory) stops the start too: an unchecked level is never played.
        throw engine::StartupError("Level " + std::to_string(current) +
                                   " of the level configuration cannot be checked (" + e.what() + ").");
    }
    for (const std::string& problem : problems) {
        if (problem.compare(0, prefix.size(), prefix) == 0) {
            throw engine::StartupError(
                "Level " + std::to_string(current) +
                " of the level configuration cannot be played: " + problem.substr(prefix.size()) + ".");
        }
    }
}

void registerStartCheck(bool levelSceneFirst) {
    engine::AppStart::add(engine::AppStartPhase::BeforeFirstScene, "checkStart",
                          [levelSceneFirst] { checkStart(levelSceneFirst); });
}

namespace {

// Held for the whole run: a second start on the same folder finds it taken.
std::optional<engine::files::FileLock>& dataFolderLock() {
    static std::optional<engine::files::FileLock> lock;
    return lock;
}

engine::StartupError notWritable(const std::string& dir, std::error_code code) {
    return engine::StartupError("The data folder " + dir + " is not writable (" + code.message() +
                                "): the game could not save your progress. Make it writable, or give "
                                "another folder with --data-dir.");
}

} // namespace

void checkDataFolder() {
    std::string dir;
    try {
        dir = engine::paths::dataDir();
    } catch (const engine::FileError& e) {
        throw engine::StartupError(std::string("There is no usable folder for the saved game (") + e.what() +
                                   "): give one with --data-dir.");
    }
    const std::filesystem::path lockPath = std::filesystem::path(dir) / DATA_FOLDER_LOCK;
    // A repeated check ends here instead of trying for a lock this process already holds.
    if (dataFolderLock() && dataFolderLock()->path() == lockPath) {
        return;
    }
    // access() also answers for root, whom only a read-only file system stops.
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        // errno is read at once, before another call can change it.
        throw notWritable(dir, std::error_code(errno, std::generic_category()));
    }
    engine::files::FileLock lock;
    try {
        lock = engine::files::FileLock::tryAcquire(lockPath);
    } catch (const engine::FileError& e) {
        throw notWritable(dir, e.code());
    }
    // Not held without an exception means that another process has the lock; a lock file that
    // cannot be used has thrown above.
    if (!lock.held()) {
        throw engine::StartupError("Barnfling is already running with the data folder " + dir +
                                   ": close it first (two at once would undo each other's progress), or "
                                   "give this one another folder with --data-dir.");
    }
    // Handed to the static only when held, so a failed check leaves dataFolderLock() as it was.
    dataFolderLock() = std::move(lock);
}

void registerDataFolderCheck() {
    engine::AppStart::add(engine::AppStartPhase::BeforeFirstScene, "checkDataFolder", &checkDataFolder);
}

void checkFonts() {
    if (!engine::fonts::available()) {
        throw engine::StartupError(
            "No font for the game's text: DejaVu Sans is neither among the system's fonts (through "
            "fontconfig) nor in " +
            engine::Resources::assetsDir() +
            "/fonts. Install your system's DejaVu fonts (fonts-dejavu-core on Debian and Ubuntu, "
            "dejavu-sans-fonts on Fedora, ttf-dejavu on Arch).");
    }
    engine::log::info("Text font: " + engine::fonts::path(false));
}

void registerFontCheck() {
    engine::AppStart::add(engine::AppStartPhase::BeforeFirstScene, "checkFonts", &checkFonts);
}
