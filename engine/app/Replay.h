#pragma once

#include "engine/platform/Files.h"
#include "engine/platform/Input.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A replay file that cannot be played: unreadable, damaged, or made by another build. The
// message is one line naming the problem.
class ReplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a run did, frame by frame, so that playing it again gives the same run: the build that
// made it, the seed, the first scene, the screen, the files of the data and config folders that
// the run reads as they were at the start (the save and the settings), and per frame its time
// step and the input events fed in it, in order.
struct Replay {
    static constexpr int FORMAT = 1;
    // The largest screen side a replay may name, as --size takes it.
    static constexpr int MAX_SCREEN_SIDE = 32768;
    // The longest time step of a frame, in seconds.
    static constexpr float MAX_FRAME_DELTA = 1.f;

    struct Frame {
        float delta = 0.f;
        std::vector<Input::FedEvent> events;
    };

    std::string build;
    std::uint64_t seed = 0;
    // The day the run took for today ("YYYY-MM-DD"), so that a replay on another day plays the same
    // daily level; empty in a replay that did not record one.
    std::string date;
    std::string scene;
    int width = 0;
    int height = 0;
    std::map<std::string, std::string> dataFiles; // file name -> contents
    std::map<std::string, std::string> configFiles;
    std::vector<Frame> frames;

    // The file's text (one line of JSON). Throws ReplayError when it would be longer than a replay
    // may be (MAX_JSON_TEXT_SIZE), since it could never be played.
    std::string toText() const;
    // Throws std::runtime_error (the file system's error, or toText's) when it cannot be written.
    void write(const std::filesystem::path& path) const;

    // The replay in `text`; `source` names it in messages. ReplayError, one line naming `source`
    // and the problem, when it is no replay of this format, names another build than `build`, or
    // holds a value out of its range: a number that is no integer or too large for its field, a
    // screen side outside 1..MAX_SCREEN_SIDE, a time step outside 0..MAX_FRAME_DELTA, a position
    // beyond a float's range, or a file name that is no plain file name.
    static Replay parse(std::string_view text, const std::string& source, const std::string& build);
    // parse of the file at `path`; ReplayError also when it cannot be read.
    static Replay read(const std::filesystem::path& path, const std::string& build);
};

// A name that a recorded file may have: one path component, no NUL, no "." or "..", no longer than
// a file system takes.
bool isPlainFileName(std::string_view name);

// Who made this program: a fingerprint of its executable, so that a replay is only played by the
// very build that recorded it (another build may step the game differently).
std::string currentBuild();

// The files of `names` that are regular files directly in `dir`, with their contents (none when
// the folder does not exist). What else the folder holds is left out.
std::map<std::string, std::string> filesNamed(const std::filesystem::path& dir,
                                              const std::vector<std::string>& names);

// The folders a replay is played in, so that the player's own are left alone: a new folder below
// the temporary directory, with "data" and "config" holding the replay's recorded files. Removed,
// with whatever the run added, when this object goes, whichever way the run ends.
//
// While the run goes on its folder holds the lock LOCK_NAME, which the system drops with the
// process: a folder whose lock is free belongs to a run that was killed, and removeAbandoned
// takes it away.
class ReplayFolders {
public:
    static constexpr const char* LOCK_NAME = "replay.lock";

    // ReplayError when the folders cannot be made or filled (what was made is removed again).
    ReplayFolders(const Replay& replay, const std::string& programName);

    // Removes the replay folders of `programName` in the temporary directory that this user owns
    // and no running replay holds; returns how many. Folders of another user, and anything that
    // is not a folder made as these are, are left alone; a folder that cannot be removed is
    // skipped.
    static int removeAbandoned(const std::string& programName);
    ~ReplayFolders();
    ReplayFolders(const ReplayFolders&) = delete;
    ReplayFolders& operator=(const ReplayFolders&) = delete;

    std::string dataDir() const { return root_ + "/data"; }
    std::string configDir() const { return root_ + "/config"; }
    const std::string& root() const { return root_; }

private:
    void remove();
    std::string root_;
    files::FileLock lock_;
};

} // namespace engine
