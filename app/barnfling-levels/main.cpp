// barnfling-levels: checks a level configuration before it ships.
//
//   barnfling-levels [FILE] [--plays N [--seed S] [--level L ...] [--json OUT]] [--previews DIR]
//
// Reads FILE (default: the game's packaged "LevelConfigs/levels") as the game reads it, then
// looks for what would make a level unplayable in the level scene (see LevelCheck.h): one line
// per problem on standard output and exit code 1, or "N levels, no problems" and 0.
// With --plays N every level (or only those --level names) is played N times headless by two
// players, one who kicks at random angles and one who aims (AimPlanner.h), and a row per level
// gives each one's wins, median time left (of the won plays), median eggs spent, and the fouls,
// top-level merges and clean-ups of all plays. On a terminal a progress bar shows the level,
// the plays done and the time taken; otherwise each row is one plain line. --json OUT writes the
// same table for tools. A level that the aiming player wins less often than the bar (80 % of the
// plays, 95 % for the first five levels) is named on a line of its own, and the exit code is 1.
// --previews DIR draws a PNG of every level with the game's renderer (see Previews.h).
// A file that cannot be read or is no level configuration, no display for the previews, or a
// wrong command line: one line on standard error and exit code 2. Nothing of the user's own game
// (save file, settings) is touched: plays use folders of their own.
#include "app/CliHelp.h"
#include "app/barnfling-levels/LevelCheck.h"
#include "app/barnfling-levels/LevelSimulation.h"
#include "app/barnfling-levels/Previews.h"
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
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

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

// What one player did in the plays of one level.
struct PlayerStats {
    int wins = 0;
    float medianTimeLeft = 0.f; // of the won plays
    float medianEggs = 0.f;     // eggs spent, of all plays
    int fouls = 0;              // these three summed over the plays
    int topLevelMerges = 0;
    int cleanups = 0;
    std::vector<float> winSeconds; // game time each won play took, in play order
};

struct LevelRow {
    int level = 0;
    int plays = 0;
    PlayerStats random, aiming;
};

float median(std::vector<float> values) {
    if (values.empty()) {
        return 0.f;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.f;
}

// The share of 50 seeded plays the aiming player must win: every level 80 %, the first five,
// which teach the game, 95 %.
double winBar(int level) {
    return level < 5 ? 0.95 : 0.80;
}

// Progress on a terminal: one line redrawn in place, "level 3 [#####.....] 40/100 plays 12.3 s".
class Progress {
public:
    Progress() : tty_(::isatty(STDOUT_FILENO) != 0), start_(std::chrono::steady_clock::now()) {}
    bool tty() const { return tty_; }
    void show(int level, int done, int total) {
        if (!tty_) {
            return;
        }
        constexpr int WIDTH = 30;
        const int filled = total > 0 ? done * WIDTH / total : WIDTH;
        std::printf("\r\033[Klevel %d [%s%s] %d/%d plays %.1f s", level, std::string(filled, '#').c_str(),
                    std::string(WIDTH - filled, '.').c_str(), done, total, elapsed());
        std::fflush(stdout);
    }
    void clear() {
        if (tty_) {
            std::printf("\r\033[K");
        }
    }
    double elapsed() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    bool tty_;
    std::chrono::steady_clock::time_point start_;
};

PlayerStats playLevel(int number, content::Player player, int plays, std::uint64_t seed,
                      const std::function<void()>& onePlayDone) {
    PlayerStats stats;
    std::vector<float> timesLeft, eggs;
    for (int i = 0; i < plays; ++i) {
        // A fresh game state for every play: eggs, coins and the level as a new player has them.
        engine::SettingsStore::resetInstance();
        GameSystem::GameDataManager::discardInstance();
        const content::PlayResult r =
            content::simulateLevel(number, seed + static_cast<std::uint64_t>(i) * 7919u, player);
        if (r.won) {
            ++stats.wins;
            timesLeft.push_back(r.timeLeft);
            stats.winSeconds.push_back(r.seconds);
        }
        eggs.push_back(static_cast<float>(r.eggsSpent));
        stats.fouls += r.fouls;
        stats.topLevelMerges += r.topLevelMerges;
        stats.cleanups += r.cleanups;
        onePlayDone();
    }
    stats.medianTimeLeft = median(timesLeft);
    stats.medianEggs = median(eggs);
    return stats;
}

std::string rowText(const LevelRow& row, int limit) {
    const auto player = [&](const char* name, const PlayerStats& s) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "%s %2d/%d won, %5.1f s left, %4.1f eggs, %d fouls, %d top, %d clean-ups", name, s.wins,
                      row.plays, s.medianTimeLeft, s.medianEggs, s.fouls, s.topLevelMerges, s.cleanups);
        return std::string(text);
    };
    char head[48];
    std::snprintf(head, sizeof head, "level %2d (%3d s): ", row.level, limit);
    return head + player("random", row.random) + " | " + player("aiming", row.aiming);
}

engine::Json statsJson(const PlayerStats& s) {
    engine::Json json = engine::Json::object();
    json["wins"] = s.wins;
    json["medianTimeLeft"] = s.medianTimeLeft;
    json["medianEggs"] = s.medianEggs;
    json["fouls"] = s.fouls;
    json["topLevelMerges"] = s.topLevelMerges;
    json["cleanups"] = s.cleanups;
    json["winSeconds"] = s.winSeconds;
    return json;
}

// Plays every level with both players; prints a row per level and returns the rows.
std::vector<LevelRow> play(const LevelManager::Levels& levels, const std::string& configText, int plays,
                           std::uint64_t seed, const std::vector<int>& only) {
    PlayFolders folders(configText);
    engine::log::setConsole(false);
    registerContent();
    Progress progress;
    std::vector<LevelRow> rows;
    for (const auto& [number, level] : levels) {
        if (!only.empty() && std::find(only.begin(), only.end(), number) == only.end()) {
            continue;
        }
        LevelRow row;
        row.level = number;
        row.plays = plays;
        int done = 0;
        const auto tick = [&] { progress.show(number, ++done, 2 * plays); };
        progress.show(number, 0, 2 * plays);
        row.random = playLevel(number, content::Player::random, plays, seed, tick);
        row.aiming = playLevel(number, content::Player::aiming, plays, seed, tick);
        progress.clear();
        std::printf("%s\n", rowText(row, level.levelParams.levelMaxTime).c_str());
        std::fflush(stdout);
        rows.push_back(row);
    }
    if (progress.tty()) {
        std::printf("%zu levels played in %.1f s\n", rows.size(), progress.elapsed());
    }
    engine::SettingsStore::resetInstance();
    GameSystem::GameDataManager::discardInstance();
    return rows;
}

} // namespace

int main(int argc, char** argv) {
    // Installed beside the game, the tool reads the game's resources in ../share/games/barnfling.
    engine::Resources::useInstalledAssets("games/barnfling");
    std::string file;
    int plays = 0;
    std::uint64_t seed = 1;
    CLI::App app{"Checks a level configuration of Barnfling; optionally plays every level.",
                 "barnfling-levels"};
    app.set_version_flag("--version", std::string("barnfling-levels ") + BARNFLING_VERSION);
    app.add_option("file", file, "Level configuration JSON (default: the packaged LevelConfigs/levels)");
    app.add_option("--plays", plays,
                   "Play every level this many times (0 to 1000) with random kicks and with a player "
                   "who aims")
        ->check(CLI::Range(0, 1000).description(""))
        ->type_name("N");
    app.add_option("--seed", seed, "Seed of the plays")->type_name("S");
    std::string jsonFile;
    std::vector<int> only;
    std::string previews;
    app.add_option("--previews", previews, "Write a PNG picture of every level into this folder")
        ->type_name("DIR");
    app.add_option("--level", only, "Play only these levels (repeat the option, or give several)")
        ->type_name("L");
    app.add_option("--json", jsonFile,
                   "Also write the table of the plays to this file as JSON; - for standard output (the "
                   "table's rows then go to standard error)")
        ->type_name("OUT");
    app.get_option("file")->type_name("FILE");
    cli_help::fitHelp(app);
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

    // What the command line asks for is checked before anything is played or drawn.
    for (int number : only) {
        if (!levels.contains(number)) {
            std::string known;
            for (const auto& [n, level] : levels) {
                known += (known.empty() ? "" : ", ") + std::to_string(n);
            }
            std::fprintf(stderr,
                         "barnfling-levels: --level %d: the configuration has no such level (it has %s)\n",
                         number, known.empty() ? "none" : known.c_str());
            return 2;
        }
    }
    const auto unwritable = [](const std::optional<std::string>& why) {
        if (why) {
            std::fprintf(stderr, "barnfling-levels: %s\n", why->c_str());
        }
        return why.has_value();
    };
    if ((!jsonFile.empty() && unwritable(cli_help::unwritableFile(jsonFile))) ||
        (!previews.empty() && unwritable(cli_help::unwritableFolder(previews)))) {
        return 2;
    }
    // With the JSON on standard output, the human-readable lines go to standard error.
    const int realStdout = jsonFile == "-" ? ::dup(STDOUT_FILENO) : -1;
    if (realStdout >= 0) {
        std::fflush(stdout);
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
    }

    const std::vector<std::string> problems = content::checkLevels(levels);
    for (const std::string& problem : problems) {
        std::printf("%s\n", problem.c_str());
    }
    if (problems.empty()) {
        std::printf("%zu levels, no problems\n", levels.size());
    }
    std::fflush(stdout);
    if (!previews.empty()) {
        if (const auto problem = content::previewDisplayProblem()) {
            std::fprintf(stderr, "barnfling-levels: no display to draw the previews on: %s\n",
                         oneLine(*problem).c_str());
            return 2;
        }
        try {
            PlayFolders folders(text);
            registerContent();
            const int n = content::writePreviews(levels, previews);
            std::printf("%d previews written to %s\n", n, previews.c_str());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "barnfling-levels: %s\n", oneLine(e.what()).c_str());
            return 2;
        }
    }
    bool belowBar = false;
    if (plays > 0) {
        std::vector<LevelRow> rows;
        try {
            rows = play(levels, text, plays, seed, only);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "barnfling-levels: a play failed: %s\n", oneLine(e.what()).c_str());
            return 2;
        }
        engine::Json table = engine::Json::object();
        table["levels"] = engine::Json::array();
        for (const LevelRow& row : rows) {
            if (row.aiming.wins < static_cast<int>(std::ceil(winBar(row.level) * row.plays - 1e-9))) {
                std::printf("level %d: the aiming player won only %d of %d plays (the bar is %.0f %%)\n",
                            row.level, row.aiming.wins, row.plays, winBar(row.level) * 100.0);
                belowBar = true;
            }
            engine::Json entry = engine::Json::object();
            entry["level"] = row.level;
            entry["plays"] = row.plays;
            entry["random"] = statsJson(row.random);
            entry["aiming"] = statsJson(row.aiming);
            table["levels"].push_back(entry);
        }
        if (realStdout >= 0) {
            std::fflush(stdout);
            ::dup2(realStdout, STDOUT_FILENO);
            std::printf("%s\n", table.dump(2).c_str());
            std::fflush(stdout);
        } else if (!jsonFile.empty()) {
            try {
                engine::files::writeExport(jsonFile, table.dump(2) + "\n");
            } catch (const std::exception& e) {
                std::fprintf(stderr, "barnfling-levels: %s\n", oneLine(e.what()).c_str());
                return 2;
            }
        }
    }
    return problems.empty() && !belowBar ? 0 : 1;
}
