// barnfling-levels: checks a level configuration before it ships.
//
//   barnfling-levels [FILE] [--plays N] [--seed S]
//
// Reads FILE (default: the game's packaged "LevelConfigs/levels") as the game reads it, then
// looks for what would make a level unplayable in the level scene (see content/LevelCheck.h):
// one line per problem on standard output and exit code 1, or "N levels, no problems" and 0.
// With --plays N every level is also played N times headless by a player who kicks at random
// angles, and the share of won plays and their times are printed: a level that such a player
// cannot win in its time is probably too hard, one won in a few seconds too easy.
// A file that cannot be read or is no level configuration, or a wrong command line: one line on
// standard error and exit code 2. Nothing of the user's own game (save file, settings) is
// touched: plays use folders of their own.
#include "app/barnfling-levels/LevelCheck.h"
#include "app/barnfling-levels/LevelSimulation.h"
#include "content/Content.h"

#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/Level/LevelManager.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Json.h"
#include "engine/platform/Resources.h"
#include "engine/platform/SettingsStore.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using GameSystem::Level::LevelManager;

std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// Folders of the tool's own for the plays: the assets (the configuration under test beside the
// game's sounds), the game state and the settings.
class PlayFolders {
public:
    explicit PlayFolders(const std::string& configText) {
        root_ = fs::temp_directory_path() / ("barnfling-levels-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "assets" / "LevelConfigs");
        engine::files::writeAtomic(root_ / "assets" / "LevelConfigs" / "levels.json", configText);
        fs::create_directory_symlink(fs::absolute(fs::path(engine::Resources::assetsDir()) / "Sounds"),
                                     root_ / "assets" / "Sounds");
        engine::Resources::setAssetsDir((root_ / "assets").string());
        engine::paths::setDataDir((root_ / "data").string());
        engine::paths::setConfigDir((root_ / "config").string());
    }
    ~PlayFolders() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    PlayFolders(const PlayFolders&) = delete;
    PlayFolders& operator=(const PlayFolders&) = delete;

private:
    fs::path root_;
};

void play(const LevelManager::Levels& levels, const std::string& configText, int plays, std::uint64_t seed) {
    PlayFolders folders(configText);
    engine::log::setConsole(false);
    registerContent();
    for (const auto& [number, level] : levels) {
        int won = 0;
        float total = 0.f;
        float fastest = 1e9f;
        int kicks = 0;
        for (int i = 0; i < plays; ++i) {
            // A fresh game state for every play: eggs, coins and the level as a new player has them.
            engine::SettingsStore::resetInstance();
            GameSystem::GameDataManager::discardInstance();
            const content::PlayResult r =
                content::simulateLevel(number, seed + static_cast<std::uint64_t>(i) * 7919u);
            if (r.won) {
                ++won;
                total += r.seconds;
                fastest = std::min(fastest, r.seconds);
                kicks += r.kicks;
            }
        }
        const int limit = level.levelParams.levelMaxTime;
        if (won > 0) {
            std::printf("level %d: won %d of %d plays, in %.1f s on average (fastest %.1f s, limit %d s), "
                        "%.1f kicks\n",
                        number, won, plays, total / static_cast<float>(won), fastest, limit,
                        static_cast<float>(kicks) / static_cast<float>(won));
        } else {
            std::printf("level %d: won 0 of %d plays (limit %d s)\n", number, plays, limit);
        }
    }
    engine::SettingsStore::resetInstance();
    GameSystem::GameDataManager::discardInstance();
}

} // namespace

int main(int argc, char** argv) {
    // Installed beside the game, the tool reads the game's resources in ../share/barnfling.
    engine::Resources::useInstalledAssets("barnfling");
    std::string file;
    int plays = 0;
    std::uint64_t seed = 1;
    CLI::App app{"Checks a level configuration of Barnfling; optionally plays every level.",
                 "barnfling-levels"};
    app.add_option("file", file, "Level configuration JSON (default: the packaged LevelConfigs/levels)");
    app.add_option("--plays", plays, "Play every level this many times with random kicks")
        ->check(CLI::Range(0, 1000));
    app.add_option("--seed", seed, "Seed of the plays");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) {
            return app.exit(e);
        }
        std::fprintf(stderr, "barnfling-levels: %s (see --help)\n", oneLine(e.what()).c_str());
        return 2;
    }

    engine::log::setConsole(false);
    std::string text;
    LevelManager::Levels levels;
    try {
        text = file.empty() ? engine::Resources::loadText(LevelManager::LEVEL_CONFIG_RESOURCE_PATH)
                            : engine::files::readText(file);
        levels =
            LevelManager::parseConfig(text, file.empty() ? LevelManager::LEVEL_CONFIG_RESOURCE_PATH : file);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "barnfling-levels: %s\n", oneLine(e.what()).c_str());
        return 2;
    }

    const std::vector<std::string> problems = content::checkLevels(levels);
    for (const std::string& problem : problems) {
        std::printf("%s\n", problem.c_str());
    }
    if (problems.empty()) {
        std::printf("%zu levels, no problems\n", levels.size());
    }
    if (plays > 0) {
        try {
            play(levels, text, plays, seed);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "barnfling-levels: a play failed: %s\n", oneLine(e.what()).c_str());
            return 2;
        }
    }
    return problems.empty() ? 0 : 1;
}
