// barnfling-levels: checks a level configuration before it ships.
//
//   barnfling-levels [FILE] [--plays N [--seed S] [--jobs J] [--level L ...] [--daily]] [--json OUT]
//                    [--previews DIR]
//
// Reads FILE (default: the game's packaged "LevelConfigs/levels") as the game reads it, then
// looks for what would make a level unplayable in the level scene (see LevelCheck.h): one line
// per problem on standard output and exit code 1, or "N levels, no problems" and 0.
// With --plays N every level (or only those --level names) is played N times headless by three
// players (LevelSimulation.h): one who kicks at random angles, one who aims (AimPlanner.h) and a
// person, who looks a second or two, sometimes lets go early and misses by a few degrees. A row
// per level gives each one's wins, median time left (of the won plays), median eggs spent, and
// the fouls, top-level merges and clean-ups of all plays. The plays run on J processes (default:
// one per core); each is seeded by its index, so the table is the same on any number. On a
// terminal a progress bar shows the level, the plays done and the time taken; otherwise each row
// is one plain line. --json OUT writes the same table for tools, with every play's outcome, eggs
// spent and time left in play order besides, and the check's problems (without --plays, those
// alone). A level below a bar (see missedBars), and, when every level was played, a curve that
// misses one of its bars (missedCurve), is named on a line of its own, and the exit code is 1;
// so is an output that cannot be written (standard output, the table), with the reason.
// --daily judges FILE as the daily set: single levels only, none teaching, no curve.
// --previews DIR draws a PNG of every level with the game's renderer (see Previews.h).
// A level the reader refuses (a number no float holds, more animals than the field holds): one
// line on standard error and exit code 1. A file that cannot be read or is no level
// configuration, no display for the previews, or a wrong command line: one line on standard
// error and exit code 2. Nothing of the user's own game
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
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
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
    // A data folder of one worker process's own.
    std::string dataDir(int worker) const { return (root_ / ("data-" + std::to_string(worker))).string(); }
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
    std::vector<float> winSeconds;            // game time each won play took, in play order
    std::vector<content::PlayResult> results; // every play, in play order
};

struct LevelRow {
    int level = 0;
    int plays = 0;
    PlayerStats random, aiming, person;
};

float median(std::vector<float> values) {
    if (values.empty()) {
        return 0.f;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.f;
}

// The bars of the curve, as shares of the plays. They are the curve's own bars less the noise of
// 50 plays (about 7 points), so that they hold at any seed for levels made to the curve itself.
// Every level is fair: the aiming player wins 80 % of it. People win: the person 90 % of each of
// the first five, which teach the game, and 40 % of every later one (no wall).
constexpr int TEACHING_LEVELS = 5;
// Over the whole configuration: luck stops winning (random kicks win at most 45 % of the plays
// of the levels from the eleventh on, 25 % of those of the last 30), and the game gets harder
// for a person to a mean of 55 to 85 % over the last 30 levels, below the mean of the first 30
// after the teaching ones.
constexpr int LUCK_FROM = 10;
constexpr int LAST_LEVELS = 30;
constexpr double RANDOM_MEAN_BAR = 0.45;
constexpr double RANDOM_LAST_BAR = 0.25;
constexpr double PERSON_LAST_LOW = 0.55;
constexpr double PERSON_LAST_HIGH = 0.85;

int sharePlays(double share, int plays) {
    return static_cast<int>(std::ceil(share * plays - 1e-9));
}

// One line per bar the row misses.
std::vector<std::string> missedBars(const LevelRow& row, bool daily) {
    std::vector<std::string> missed;
    char text[200];
    const bool teaching = !daily && row.level < TEACHING_LEVELS;
    const double aimingBar = 0.80;
    if (row.aiming.wins < sharePlays(aimingBar, row.plays)) {
        std::snprintf(text, sizeof text,
                      "level %d: the aiming player won only %d of %d plays (the bar is %.0f %%)", row.level,
                      row.aiming.wins, row.plays, aimingBar * 100.0);
        missed.emplace_back(text);
    }
    const double personBar = teaching ? 0.90 : 0.40;
    if (row.person.wins < sharePlays(personBar, row.plays)) {
        std::snprintf(text, sizeof text, "level %d: the person won only %d of %d plays (the bar is %.0f %%)",
                      row.level, row.person.wins, row.plays, personBar * 100.0);
        missed.emplace_back(text);
    }
    return missed;
}

// The share of the plays a player won over the rows of levels first .. last; -1 without rows.
double meanWins(const std::vector<LevelRow>& rows, int first, int last, PlayerStats LevelRow::*player) {
    long wins = 0, plays = 0;
    for (const LevelRow& row : rows) {
        if (row.level >= first && row.level <= last) {
            wins += (row.*player).wins;
            plays += row.plays;
        }
    }
    return plays > 0 ? static_cast<double>(wins) / static_cast<double>(plays) : -1.0;
}

// The bars of the curve as a whole; looked at only when every level of the configuration was
// played, since they are about all of it. One line per bar missed.
std::vector<std::string> missedCurve(const std::vector<LevelRow>& rows, int levelCount) {
    std::vector<std::string> missed;
    const int last = levelCount - 1;
    const int lastFirst = std::max(TEACHING_LEVELS, levelCount - LAST_LEVELS);
    char text[240];
    // Luck stops winning: from LUCK_FROM on, and harder over the last levels.
    for (const auto& [first, bar] :
         {std::pair{LUCK_FROM, RANDOM_MEAN_BAR}, std::pair{lastFirst, RANDOM_LAST_BAR}}) {
        const double luck = meanWins(rows, first, last, &LevelRow::random);
        if (luck > bar) {
            std::snprintf(
                text, sizeof text,
                "levels %d to %d: random kicks won %.0f %% of the plays (the bar is at most %.0f %%)", first,
                last, luck * 100.0, bar * 100.0);
            missed.emplace_back(text);
        }
    }
    const double late = meanWins(rows, lastFirst, last, &LevelRow::person);
    if (late >= 0.0 && (late < PERSON_LAST_LOW || late > PERSON_LAST_HIGH)) {
        std::snprintf(text, sizeof text,
                      "levels %d to %d: the person won %.0f %% of the plays (the bar is %.0f to %.0f %%)",
                      lastFirst, last, late * 100.0, PERSON_LAST_LOW * 100.0, PERSON_LAST_HIGH * 100.0);
        missed.emplace_back(text);
    }
    const double early =
        meanWins(rows, TEACHING_LEVELS, std::min(last, TEACHING_LEVELS + LAST_LEVELS - 1), &LevelRow::person);
    if (levelCount >= TEACHING_LEVELS + 2 * LAST_LEVELS && late >= early) {
        std::snprintf(text, sizeof text,
                      "levels %d to %d: the person won %.0f %% of the plays, no fewer than the %.0f %% of "
                      "levels %d to %d (the levels must get harder)",
                      lastFirst, last, late * 100.0, early * 100.0, TEACHING_LEVELS,
                      TEACHING_LEVELS + LAST_LEVELS - 1);
        missed.emplace_back(text);
    }
    return missed;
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
    return head + player("random", row.random) + " | " + player("aiming", row.aiming) + " | " +
           player("person", row.person);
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
    // Each play as it went, for tools that follow a player from level to level (economy.py): a
    // lost play costs its eggs too.
    json["results"] = engine::Json::array();
    for (const content::PlayResult& r : s.results) {
        engine::Json play = engine::Json::object();
        play["won"] = r.won;
        play["eggsSpent"] = r.eggsSpent;
        play["timeLeft"] = r.timeLeft;
        json["results"].push_back(play);
    }
    return json;
}

// One play to make: a level, a player and the play's index, which alone seeds it.
struct Job {
    int level = 0;
    content::Player player = content::Player::random;
    int index = 0;
};

constexpr content::Player PLAYERS[] = {content::Player::random, content::Player::aiming,
                                       content::Player::person};
constexpr int PLAYER_COUNT = 3;

std::uint64_t playSeed(std::uint64_t seed, int index) {
    return seed + static_cast<std::uint64_t>(index) * 7919u;
}

PlayerStats summarise(const std::vector<content::PlayResult>& results) {
    PlayerStats stats;
    std::vector<float> timesLeft, eggs;
    for (const content::PlayResult& r : results) {
        if (r.won) {
            ++stats.wins;
            timesLeft.push_back(r.timeLeft);
            stats.winSeconds.push_back(r.seconds);
        }
        eggs.push_back(static_cast<float>(r.eggsSpent));
        stats.fouls += r.fouls;
        stats.topLevelMerges += r.topLevelMerges;
        stats.cleanups += r.cleanups;
    }
    stats.results = results;
    stats.medianTimeLeft = median(timesLeft);
    stats.medianEggs = median(eggs);
    return stats;
}

// What the worker processes share with the tool: the next job to take, the results in job order
// and the first failure. The plays run in processes rather than threads because a play owns the
// process's one world, game state and event buses.
struct Shared {
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<int> failed{0};
    char error[512] = {};
};

class SharedPlays {
public:
    explicit SharedPlays(std::size_t jobs)
        : bytes_(sizeof(Shared) + jobs * (sizeof(content::PlayResult) + sizeof(std::atomic<int>))) {
        void* memory = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            throw std::runtime_error("no shared memory for the plays");
        }
        memory_ = memory;
        shared_ = new (memory) Shared();
        results_ = reinterpret_cast<content::PlayResult*>(static_cast<char*>(memory) + sizeof(Shared));
        finished_ = reinterpret_cast<std::atomic<int>*>(results_ + jobs);
        for (std::size_t i = 0; i < jobs; ++i) {
            new (&results_[i]) content::PlayResult();
            new (&finished_[i]) std::atomic<int>(0);
        }
    }
    ~SharedPlays() { ::munmap(memory_, bytes_); }
    SharedPlays(const SharedPlays&) = delete;
    SharedPlays& operator=(const SharedPlays&) = delete;

    Shared& shared() { return *shared_; }
    content::PlayResult& result(std::size_t i) { return results_[i]; }
    bool finished(std::size_t i) const { return finished_[i].load(std::memory_order_acquire) != 0; }
    void finish(std::size_t i) { finished_[i].store(1, std::memory_order_release); }

private:
    std::size_t bytes_;
    void* memory_ = nullptr;
    Shared* shared_ = nullptr;
    content::PlayResult* results_ = nullptr;
    std::atomic<int>* finished_ = nullptr;
};

void fail(Shared& shared, const std::string& message) {
    if (shared.failed.exchange(1) == 0) {
        std::snprintf(shared.error, sizeof shared.error, "%s", oneLine(message).c_str());
    }
}

// A worker: takes the next job until none is left. Each play runs in a process of its own,
// forked from the worker as it stood before any play, so that nothing a play leaves behind (the
// pools, the portal ids, the physics world's caches) reaches the next one: a play's result
// depends on its seed alone, not on which plays ran before it in the same process. Every play
// starts from a fresh game state (eggs, coins and the level as a new player has them). Never
// returns.
[[noreturn]] void work(SharedPlays& plays, const std::vector<Job>& jobs, std::uint64_t seed,
                       const std::string& dataDir) {
    Shared& shared = plays.shared();
    try {
        engine::paths::setDataDir(dataDir);
        registerContent();
    } catch (const std::exception& e) {
        fail(shared, e.what());
        ::_exit(1);
    }
    for (;;) {
        const int j = shared.next.fetch_add(1);
        if (j >= static_cast<int>(jobs.size()) || shared.failed.load() != 0) {
            break;
        }
        const Job& job = jobs[static_cast<std::size_t>(j)];
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid < 0) {
            fail(shared, "could not start a process for a play");
            ::_exit(1);
        }
        if (pid == 0) {
            try {
                plays.result(static_cast<std::size_t>(j)) =
                    content::simulateLevel(job.level, playSeed(seed, job.index), job.player);
            } catch (const std::exception& e) {
                fail(shared, e.what());
                ::_exit(1);
            }
            ::_exit(0);
        }
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            fail(shared, "the play of level " + std::to_string(job.level) + " number " +
                             std::to_string(job.index) + " ended without a result");
            ::_exit(1);
        }
        plays.finish(static_cast<std::size_t>(j));
        shared.done.fetch_add(1);
    }
    ::_exit(0); // the tool's own objects (the play folders) belong to the parent
}

// Plays every level with the three players on `workers` processes; prints a row per level, in
// level order, as soon as its plays are done, and returns the rows. Each play is seeded by its
// index alone, so the table is the same whatever the number of workers.
std::vector<LevelRow> play(const LevelManager::Levels& levels, const std::string& configText, int plays,
                           std::uint64_t seed, const std::vector<int>& only, int workers) {
    PlayFolders folders(configText);
    engine::log::setConsole(false);
    std::vector<std::pair<int, int>> chosen; // level number, time limit
    for (const auto& [number, level] : levels) {
        if (only.empty() || std::find(only.begin(), only.end(), number) != only.end()) {
            chosen.emplace_back(number, level.levelParams.levelMaxTime);
        }
    }
    // Level by level, so that the rows come in order while later levels are still played.
    std::vector<Job> jobs;
    for (const auto& [number, limit] : chosen) {
        for (content::Player player : PLAYERS) {
            for (int i = 0; i < plays; ++i) {
                jobs.push_back({number, player, i});
            }
        }
    }
    SharedPlays shared(jobs.size());
    std::fflush(nullptr);
    std::vector<pid_t> children;
    for (int w = 0; w < workers; ++w) {
        const pid_t pid = ::fork();
        if (pid < 0) {
            break;
        }
        if (pid == 0) {
            work(shared, jobs, seed, folders.dataDir(w));
        }
        children.push_back(pid);
    }
    if (children.empty()) {
        throw std::runtime_error("could not start a process for the plays");
    }
    Progress progress;
    std::vector<LevelRow> rows;
    const std::size_t perLevel = static_cast<std::size_t>(PLAYER_COUNT * plays);
    std::size_t level = 0; // the first level whose row is not printed yet
    std::size_t running = children.size();
    bool crashed = false;
    while (level < chosen.size()) {
        while (level < chosen.size()) {
            const std::size_t first = level * perLevel;
            std::size_t done = 0;
            for (std::size_t j = first; j < first + perLevel; ++j) {
                done += shared.finished(j) ? 1 : 0;
            }
            if (done < perLevel) {
                progress.show(chosen[level].first, static_cast<int>(done), static_cast<int>(perLevel));
                break;
            }
            LevelRow row;
            row.level = chosen[level].first;
            row.plays = plays;
            PlayerStats* stats[] = {&row.random, &row.aiming, &row.person};
            for (int p = 0; p < PLAYER_COUNT; ++p) {
                std::vector<content::PlayResult> results;
                for (int i = 0; i < plays; ++i) {
                    results.push_back(shared.result(first + static_cast<std::size_t>(p * plays + i)));
                }
                *stats[p] = summarise(results);
            }
            progress.clear();
            std::printf("%s\n", rowText(row, chosen[level].second).c_str());
            std::fflush(stdout);
            rows.push_back(row);
            ++level;
        }
        if (level >= chosen.size() || running == 0) {
            break;
        }
        int status = 0;
        const pid_t ended = ::waitpid(-1, &status, WNOHANG);
        if (ended > 0) {
            --running;
            crashed = crashed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
            continue;
        }
        ::usleep(50 * 1000);
    }
    while (running > 0) {
        int status = 0;
        if (::waitpid(-1, &status, 0) <= 0) {
            break;
        }
        --running;
        crashed = crashed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    }
    progress.clear();
    if (shared.shared().failed.load() != 0) {
        throw std::runtime_error(shared.shared().error);
    }
    if (crashed || level < chosen.size()) {
        throw std::runtime_error("a play process ended before its plays were done");
    }
    if (progress.tty()) {
        std::printf("%zu levels played in %.1f s on %zu processes\n", rows.size(), progress.elapsed(),
                    children.size());
    }
    return rows;
}

// Whether `text` is a level configuration at all (a JSON dictionary of levels), whatever its
// levels hold: one whose level the reader refuses is a configuration with a problem, as one the
// check finds, not a wrong file.
bool isConfiguration(const std::string& text) {
    try {
        const engine::Json json = engine::parseJson(text, "levels");
        return json.is_object() && json.contains("_serializedList") && json["_serializedList"].is_array();
    } catch (const std::exception&) {
        return false;
    }
}

// The JSON table (to its file, or to the real standard output when it is "-"), and whatever
// standard output holds still. False, with the reason on standard error, when one of them
// cannot be written.
bool writeOutputs(const std::string& jsonFile, int realStdout, const engine::Json& table) {
    bool written = true;
    const auto failed = [&](const std::string& what, int err) {
        std::fprintf(stderr, "barnfling-levels: cannot write %s: %s\n", what.c_str(), std::strerror(err));
        written = false;
    };
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        failed("standard output", errno);
    }
    if (realStdout >= 0) {
        ::dup2(realStdout, STDOUT_FILENO);
        std::clearerr(stdout);
        std::printf("%s\n", table.dump(2).c_str());
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            failed("the table to standard output", errno);
        }
    } else if (!jsonFile.empty()) {
        try {
            engine::files::writeExport(jsonFile, table.dump(2) + "\n");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "barnfling-levels: %s\n", oneLine(e.what()).c_str());
            written = false;
        }
    }
    return written;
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
                   "Play every level this many times (0 to 1000) with each of the three players")
        ->check(CLI::Range(0, 1000).description(""))
        ->type_name("N");
    app.add_option("--seed", seed, "Seed of the plays")->check(cli_help::seedRange())->type_name("S");
    int workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    app.add_option("--jobs", workers, "Processes that make the plays (1 to 256; default: one per core)")
        ->check(CLI::Range(1, 256).description(""))
        ->type_name("N");
    std::string jsonFile;
    bool daily = false;
    app.add_flag("--daily", daily,
                 "FILE is a set of daily levels: each level is judged alone, none as a teaching level, "
                 "and the set is no curve");
    std::vector<int> only;
    std::string previews;
    app.add_option("--previews", previews, "Write a PNG picture of every level into this folder")
        ->type_name("DIR");
    app.add_option("--level", only, "Play only these levels (repeat the option, or give several)")
        ->type_name("L");
    app.add_option("--json", jsonFile,
                   "Also write the problems and the table of the plays to this file as JSON; - for "
                   "standard output (the table's rows then go to standard error)")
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
        return isConfiguration(text) ? 1 : 2;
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
    engine::Json table = engine::Json::object();
    table["problems"] = problems;
    table["levels"] = engine::Json::array();
    if (plays > 0) {
        std::vector<LevelRow> rows;
        try {
            rows = play(levels, text, plays, seed, only, workers);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "barnfling-levels: a play failed: %s\n", oneLine(e.what()).c_str());
            return 2;
        }
        for (const LevelRow& row : rows) {
            for (const std::string& line : missedBars(row, daily)) {
                std::printf("%s\n", line.c_str());
                belowBar = true;
            }
            engine::Json entry = engine::Json::object();
            entry["level"] = row.level;
            entry["plays"] = row.plays;
            entry["random"] = statsJson(row.random);
            entry["aiming"] = statsJson(row.aiming);
            entry["person"] = statsJson(row.person);
            table["levels"].push_back(entry);
        }
        if (only.empty() && !daily) {
            for (const std::string& line : missedCurve(rows, static_cast<int>(levels.size()))) {
                std::printf("%s\n", line.c_str());
                belowBar = true;
            }
        }
    }
    // An output that cannot be written fails the run with the reason, as a level with a problem
    // does: a table or a line lost is never a success.
    if (!writeOutputs(jsonFile, realStdout, table)) {
        return 1;
    }
    return problems.empty() && !belowBar ? 0 : 1;
}
