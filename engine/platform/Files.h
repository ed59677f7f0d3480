#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace engine {

// A file that cannot be read or written, or a directory that cannot be created. The message names
// the path and the system's reason; code() is the system's error when there was one (a full disk
// is std::errc::no_space_on_device), so callers can tell the player why in plain words.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    FileError(const std::string& message, std::error_code code) : std::runtime_error(message), code_(code) {}
    std::error_code code() const { return code_; }

private:
    std::error_code code_;
};

namespace files {

// An open file descriptor, closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd();
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void release() { fd_ = -1; }
    // Closing can report a late write error (NFS, quotas), so a writer checks it.
    int close();

private:
    int fd_;
};

// True when a regular file (or a link to one) is at the path; false for a directory or nothing.
bool exists(const std::filesystem::path& path);

// Every file the game reads whole is small: the largest, a save or a replay, is a few megabytes.
inline constexpr std::uintmax_t MAX_READ_SIZE = 32u * 1024u * 1024u;

// The whole content, byte for byte. Throws FileError when the file is missing or unreadable, when
// something other than a regular file is there (a folder, a device, a FIFO: opened without waiting
// for a writer, so a FIFO in a file's place never stalls the caller), or when it is larger than
// `maxBytes` (said from the open file's size, before any of it is read).
std::string readText(const std::filesystem::path& path, std::uintmax_t maxBytes = MAX_READ_SIZE);

// Replaces the whole file so that a reader (or the next start after a crash) sees either the old
// content or the new one, never a mix: the data goes to a temporary file in the same folder, is
// synced to the disk and then renamed over the target. On any failure the temporary file is
// removed, the old file is left as it was, and FileError is thrown. When the path is a symbolic
// link, the file it points to is replaced and the link stays. Temporary files that earlier,
// interrupted writes of the same target left behind are removed first; only one process may write
// a given target at a time. A replaced file keeps its permission bits; a new one is private to the
// user (0600).
void writeAtomic(const std::filesystem::path& path, std::string_view data);

// writeAtomic for a file made for the user to take elsewhere (a JSON table, a picture, a
// recording): a new file gets the permissions the user's umask gives (0666 & ~umask), as files
// that other programs write do, where writeAtomic keeps new files private (the save, the
// settings). A replaced file keeps its bits either way. A device or a pipe at `path` is written
// into rather than replaced.
void writeExport(const std::filesystem::path& path, std::string_view data);

// Moves the file (or whatever is there) to `path` + "." + why + "-" + the local date and time
// ("settings.json.unreadable-20261223-142500", then "-2", "-3"... should that be taken), never
// over another file; returns the new path. FileError when it cannot be moved.
std::filesystem::path putAside(const std::filesystem::path& path, std::string_view why);

// Removes the temporary files that interrupted writeAtomic calls (a process killed mid-write) left
// next to `path` (next to the file it points to, for a link): only regular files named as
// writeAtomic names them for this target, only in its folder. writeAtomic calls it itself before
// it writes; a reader may call it at start-up. Returns how many were removed; a file that cannot
// be removed is left (the next call tries again).
int removeStaleTemporaries(const std::filesystem::path& path);

// For tests: called at each stage of writeAtomic. Throwing from it simulates a failure at that
// point (PartWritten comes when half of the data is in the temporary file). Empty = no hook.
enum class WriteStage { TempCreated, PartWritten, Written, Synced };
void setWriteHook(std::function<void(WriteStage)> hook);

// The reason for a failed write in the words a player reads: "disk full", "folder not writable",
// "folder missing", "disk error", else the system's own text (lower case, as in "cannot save:
// disk full").
std::string plainReason(std::error_code code);

// An exclusive advisory lock on a file, held for as long as the object lives (flock, so the
// system drops it when the process ends, however it ends: a crash or a kill never leaves a stale
// lock, unlike a pid file). The descriptor is closed on exec, so a started program does not keep
// it alive.
class FileLock {
public:
    FileLock() = default;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    // Takes the lock on the file at `path`, creating it (empty, 0600) when it is missing. Returns
    // a lock that is not held() when someone else holds it, this process included through
    // another FileLock. Throws FileError (with the system's code) when the file cannot be opened
    // or created, a folder not writable, say.
    static FileLock tryAcquire(const std::filesystem::path& path);

    bool held() const { return fd_ >= 0; }
    const std::filesystem::path& path() const { return path_; }
    void release();

private:
    int fd_ = -1;
    std::filesystem::path path_;
};

} // namespace files

// Where the game keeps its files. Each directory is created (with its parents) when asked for, so
// the first use makes it. Paths are absolute and have no trailing separator, so a file name is
// appended as dir + "/name".
namespace paths {

// The folder name of the program's own data and config directories; the app sets it before the
// first use. Without it only explicitly set directories can be used.
void setAppName(const std::string& name);

// $XDG_DATA_HOME/<app>, else $HOME/.local/share/<app>, unless set explicitly.
std::string dataDir();
// An explicit directory (from --data-dir); relative paths are taken from the current directory.
// An empty text returns to the environment's default.
void setDataDir(const std::string& dir);

// $XDG_CONFIG_HOME/<app>, else $HOME/.config/<app>, unless set explicitly (--config-dir).
std::string configDir();
void setConfigDir(const std::string& dir);

} // namespace paths
} // namespace engine
