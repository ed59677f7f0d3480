#pragma once

#include "engine/platform/Input.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// A replay file that cannot be played: unreadable, damaged, or made by another build. The
// message is one line naming the problem.
class ReplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a run did, frame by frame, so that playing it again gives the same run: the build that
// made it, the seed, the first scene, the screen, the data and config folders' files as they were
// at the start (the save and the settings), and per frame its time step and the input events fed
// in it, in order.
struct Replay {
    static constexpr int FORMAT = 1;

    struct Frame {
        float delta = 0.f;
        std::vector<Input::FedEvent> events;
    };

    std::string build;
    std::uint64_t seed = 0;
    std::string scene;
    int width = 0;
    int height = 0;
    std::map<std::string, std::string> dataFiles; // file name -> contents
    std::map<std::string, std::string> configFiles;
    std::vector<Frame> frames;

    // Throws std::runtime_error (the file system's error) when it cannot be written.
    void write(const std::filesystem::path& path) const;
    // ReplayError when the file cannot be read, is no replay of this format, or names another
    // build than `build`.
    static Replay read(const std::filesystem::path& path, const std::string& build);
};

// Who made this program: a fingerprint of its executable, so that a replay is only played by the
// very build that recorded it (another build may step the game differently).
std::string currentBuild();

// The regular files directly in `dir` (none when it does not exist).
std::map<std::string, std::string> filesIn(const std::filesystem::path& dir);

} // namespace engine
