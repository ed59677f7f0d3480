#include "engine/platform/Files.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace engine {
namespace {

std::string reason(int err) {
    return std::error_code(err, std::generic_category()).message();
}

std::error_code codeOf(int err) {
    return std::error_code(err, std::generic_category());
}

// Set by a test on its own thread while the save writer's thread may be writing.
std::mutex& writeHookMutex() {
    static std::mutex m;
    return m;
}

std::function<void(files::WriteStage)>& writeHook() {
    static std::function<void(files::WriteStage)> hook;
    return hook;
}

// Copies the hook under the lock and calls it after unlocking. A hook that calls setWriteHook
// itself would otherwise deadlock on the mutex, and a slow one would hold up the thread that sets
// it.
void stage(files::WriteStage s) {
    std::function<void(files::WriteStage)> hook;
    {
        std::lock_guard<std::mutex> lock(writeHookMutex());
        hook = writeHook();
    }
    if (hook) {
        hook(s);
    }
}

void writeAllOrThrow(int fd, const char* data, std::size_t size, const std::string& what) {
    // write() may take only part of the data: if 4 of 10 bytes go through, the pointer moves on by
    // 4 and 6 remain. A size of 0 writes nothing.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Saved first, because building the message allocates and calls library code that may
            // change errno.
            const int err = errno;
            throw FileError("cannot write " + what + ": " + reason(err), codeOf(err));
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// Removes the temporary file unless the rename has taken it over.
class TempFile {
public:
    explicit TempFile(std::string path) : path_(std::move(path)) {}
    ~TempFile() {
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return path_; }
    // An empty path tells the destructor that there is nothing left to delete.
    void release() { path_.clear(); }

private:
    std::string path_;
};

// writeAtomic's temporary files for a target "name" are ".name.tmp-" followed by mkstemp's six
// letters and digits.
std::string temporaryPrefix(const std::filesystem::path& path) {
    // For "save.json" the prefix is ".save.json.tmp-". writeAtomic and removeStaleTemporaries both
    // build it here, so the names created and the names swept cannot drift apart.
    std::string prefix(1, '.');
    prefix += path.filename().string();
    prefix += ".tmp-";
    return prefix;
}

// The match is strict because a matching file gets deleted. With the prefix ".save.tmp-", the name
// ".save.tmp-aB3x9Z" matches, while ".save.tmp-old" fails on its length.
bool isTemporaryName(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return true;
}

// Follows symbolic links (also a chain, also to a file not yet there) to the path they name.
std::filesystem::path resolvedLinks(std::filesystem::path path) {
    // The limit ends a cycle such as a -> b -> a, which would otherwise loop forever.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        // A missing file is not a symlink either, so the path of a file still to be created is
        // returned as it stands.
        if (!std::filesystem::is_symlink(path, ec)) {
            return path;
        }
        const std::filesystem::path to = std::filesystem::read_symlink(path, ec);
        if (ec) {
            return path;
        }
        // A relative link counts from the link's own folder, not from the current directory:
        // /a/link holding "b/save" leads to /a/b/save.
        path = to.is_absolute() ? to : path.parent_path() / to;
    }
    throw FileError("cannot write " + path.string() + ": too many levels of symbolic links", codeOf(ELOOP));
}

// A bare file name has an empty parent path, which cannot be opened or listed, so "." stands in
// for it.
std::filesystem::path folderOf(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

std::string withoutTrailingSeparator(std::filesystem::path p) {
    std::string s = p.lexically_normal().string();
    // lexically_normal keeps a final separator: "/a/b/../c/" becomes "/a/c/" and then "/a/c". The
    // size test leaves the root "/" whole.
    while (s.size() > 1 && s.back() == '/') {
        s.pop_back();
    }
    return s;
}

// A directory that already exists is no error, so dataDir and configDir can call this on every
// lookup. Returns the path unchanged, to be used directly as their result.
std::string ensureDirectory(const std::string& dir, const char* what) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        throw FileError(std::string("cannot create the ") + what + " " + dir + ": " + ec.message());
    }
    if (!std::filesystem::is_directory(dir, ec)) {
        throw FileError(std::string("the ") + what + " " + dir + " is not a directory");
    }
    return dir;
}

std::string& appName() {
    static std::string name;
    return name;
}

// XDG base directories count only when set to an absolute path.
std::string environmentDir(const char* xdgVariable, const char* homeFallback, const char* what) {
    // Joining an empty name would yield the base directory itself, shared with other programs, so
    // this is refused before any variable is read.
    if (appName().empty()) {
        throw FileError(std::string("cannot find the ") + what + ": no application name is set");
    }
    if (const char* xdg = std::getenv(xdgVariable); xdg && xdg[0] == '/') {
        return withoutTrailingSeparator(std::filesystem::path(xdg) / appName());
    }
    // With HOME=/home/u and the fallback ".local/share", the result is /home/u/.local/share/<app>.
    // A relative XDG value also ends up here, as if it were unset.
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
        return withoutTrailingSeparator(std::filesystem::path(home) / homeFallback / appName());
    }
    throw FileError(std::string("cannot find the ") + what + ": neither " + xdgVariable + " nor HOME is set");
}

// An empty member means that no directory was set and the environment decides.
struct Overrides {
    std::string data;
    std::string config;
};

Overrides& overrides() {
    static Overrides o;
    return o;
}

std::string explicitDir(const std::string& dir) {
    // Empty must stay empty, since it is the mark for "not set" that dataDir and configDir test.
    if (dir.empty()) {
        return {};
    }
    // Made absolute when it is set, so a later change of the current directory does not move it.
    return withoutTrailingSeparator(std::filesystem::absolute(dir));
}

} // namespace

namespace files {

Fd::~Fd() {
    // A negative value means nothing is owned: the open failed, or release() or close() has
    // already run.
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

int Fd::close() {
    const int rc = ::close(fd_);
    // Cleared even when closing failed, so the destructor does not close the number again; by then
    // it could belong to a file opened elsewhere in the process.
    fd_ = -1;
    return rc;
}

bool exists(const std::filesystem::path& path) {
    std::error_code ec;
    // The error_code overload does not throw: a path that cannot be examined, for example in a
    // folder without search permission, counts as not there.
    return std::filesystem::is_regular_file(path, ec);
}

std::string readText(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    const std::string name = path.string();
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer that never comes.
    // What is there is judged on the open descriptor, so nothing can be swapped in between.
    files::Fd fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        // With its code: a file the user may not open is told apart from a damaged one.
        const int err = errno;
        throw FileError("cannot read " + name + ": " + reason(err), codeOf(err));
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        throw FileError("cannot read " + name + ": " + reason(errno));
    }
    if (!S_ISREG(st.st_mode)) {
        throw FileError("cannot read " + name + ": not a regular file");
    }
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    if (size > maxBytes) {
        throw FileError("cannot read " + name + ": " + std::to_string(size) + " bytes, more than the " +
                        std::to_string(maxBytes) + " it may have");
    }
    // Reads of a regular file do not wait anyway; clearing the flag keeps any file system that
    // would answer EAGAIN from doing so.
    if (const int flags = ::fcntl(fd.get(), F_GETFL); flags >= 0) {
        ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    }
    std::string out;
    out.reserve(static_cast<std::size_t>(size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError("cannot read " + name + ": " + reason(errno));
        }
        if (n == 0) {
            break;
        }
        out.append(buffer, static_cast<std::size_t>(n));
        // A file that grows while it is read is held to the same limit.
        if (out.size() > maxBytes) {
            throw FileError("cannot read " + name + ": more than the " + std::to_string(maxBytes) +
                            " bytes it may have");
        }
    }
    return out;
}

int removeStaleTemporaries(const std::filesystem::path& link) {
    // A path ending in a separator names no file, so no temporary names can belong to it.
    if (link.filename().empty()) {
        return 0;
    }
    std::filesystem::path path;
    // Clean-up is best effort: a link chain that is too long means nothing is removed, and a write
    // to the same path reports the error itself.
    try {
        path = resolvedLinks(link);
    } catch (const FileError&) {
        return 0;
    }
    const std::string prefix = temporaryPrefix(path);
    int removed = 0;
    std::error_code ec;
    std::filesystem::directory_iterator it(folderOf(path), ec);
    if (ec) {
        return 0;
    }
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        // increment(ec) reports a directory error here instead of throwing; the sweep then ends
        // with the count so far.
        if (ec) {
            break;
        }
        const std::string name = it->path().filename().string();
        if (!isTemporaryName(name, prefix)) {
            continue;
        }
        std::error_code typeError;
        // is_regular_file follows links, so a link to a regular file would pass it; is_symlink
        // sorts that out.
        if (!it->is_regular_file(typeError) || it->is_symlink(typeError)) {
            continue;
        }
        if (::unlink(it->path().c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}

// Until the rename the target is only looked at, never changed, so any step before it may throw.
// The destructors of temp and fd then delete the temporary file and close the descriptor.
void writeAtomic(const std::filesystem::path& link, std::string_view data) {
    if (link.filename().empty()) {
        throw FileError("cannot write " + link.string() + ": not a file name", codeOf(EISDIR));
    }
    // A symbolic link stays one: the file it points to is replaced (the temporary file goes next
    // to that file, so the rename stays within one file system).
    const std::filesystem::path path = resolvedLinks(link);
    const std::string target = path.string();
    const std::filesystem::path folder = folderOf(path);
    // Must come before mkostemp: the new temporary file has a matching name and would be swept
    // away too.
    removeStaleTemporaries(path);
    std::string pattern = (folder / (temporaryPrefix(path) + "XXXXXX")).string();
    // Replaces the six X's in place, so pattern holds the real file name afterwards. The file is
    // created with mode 0600, which a new target keeps.
    const int raw = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (raw < 0) {
        const int err = errno;
        throw FileError("cannot write " + target + ": cannot create a temporary file in " + folder.string() +
                            ": " + reason(err),
                        codeOf(err));
    }
    files::Fd fd(raw);
    TempFile temp(pattern);
    stage(WriteStage::TempCreated);

    struct stat old {};
    // The mode is set on the temporary file, so the target already has its old bits the moment the
    // rename shows it. The mask drops the file type: 0100644 & 07777 is 0644. When there is no old
    // file, stat fails and this is skipped.
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        if (::fchmod(fd.get(), old.st_mode & 07777) != 0) {
            const int err = errno;
            throw FileError("cannot write " + target + ": " + reason(err), codeOf(err));
        }
    }

    // Split only to give the hook a point with half the data written. 5 bytes go out as 2 and then
    // 3; with empty data both calls do nothing.
    const std::size_t half = data.size() / 2;
    writeAllOrThrow(fd.get(), data.data(), half, target);
    stage(WriteStage::PartWritten);
    writeAllOrThrow(fd.get(), data.data() + half, data.size() - half, target);
    stage(WriteStage::Written);

    // Comes before the rename: otherwise a crash could leave the target's name on a file whose
    // data never reached the disk.
    if (::fsync(fd.get()) != 0) {
        const int err = errno;
        throw FileError("cannot write " + target + ": sync failed: " + reason(err), codeOf(err));
    }
    stage(WriteStage::Synced);
    // Closed by hand rather than by the destructor, so that an error can still stop the rename
    // while the old file is in place.
    if (fd.close() != 0) {
        const int err = errno;
        throw FileError("cannot write " + target + ": " + reason(err), codeOf(err));
    }
    if (::rename(temp.path().c_str(), target.c_str()) != 0) {
        const int err = errno;
        throw FileError("cannot write " + target + ": cannot replace it: " + reason(err), codeOf(err));
    }
    // Only after the rename has succeeded, since on failure the destructor still has to delete the
    // temporary file.
    temp.release();

    // Makes the rename itself durable. The new content is already in place, so a failure here
    // is not reported as a failed write.
    files::Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) {
        ::fsync(dir.get());
    }
}

namespace {

// The process's umask, read without changing it (umask() can only be read by setting it).
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Umask:", 0) == 0) {
            // The line looks like "Umask:", a tab and "0022". stoul skips the tab and reads the
            // digits as octal, giving 022.
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
        }
    }
    // The usual default, for when the status file cannot be opened or has no such line.
    return 022;
}

} // namespace

void writeExport(const std::filesystem::path& path, std::string_view data) {
    const std::filesystem::path target = resolvedLinks(path);
    struct stat old {};
    // Through the links as the system follows them: /dev/stdout leads to a pipe that has no name.
    const bool found = ::stat(path.c_str(), &old) == 0;
    if (found && !S_ISREG(old.st_mode) && !S_ISDIR(old.st_mode)) {
        // A device or a pipe (/dev/stdout, a FIFO a tool reads) is written into, never replaced by
        // a file of the same name (which, for root, would take /dev/full's place).
        files::Fd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
        if (fd.get() < 0) {
            const int err = errno;
            throw FileError("cannot write " + path.string() + ": " + reason(err), codeOf(err));
        }
        writeAllOrThrow(fd.get(), data.data(), data.size(), path.string());
        if (fd.close() != 0) {
            const int err = errno;
            throw FileError("cannot write " + path.string() + ": " + reason(err), codeOf(err));
        }
        return;
    }
    const bool existed = found && S_ISREG(old.st_mode);
    writeAtomic(path, data);
    if (!existed && ::chmod(target.c_str(), 0666 & ~currentUmask()) != 0) {
        throw FileError("cannot write " + target.string() + ": " + reason(errno));
    }
}

std::filesystem::path putAside(const std::filesystem::path& path, std::string_view why) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path.string() + "." + std::string(why) + "-" + stamp;
    std::string aside = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n) {
        aside = base + "-" + std::to_string(n);
    }
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        throw FileError("cannot move " + path.string() + " aside: " + ec.message(), ec);
    }
    return aside;
}

void setWriteHook(std::function<void(WriteStage)> hook) {
    std::lock_guard<std::mutex> lock(writeHookMutex());
    writeHook() = std::move(hook);
}

std::string plainReason(std::error_code code) {
    // Codes made in this file are generic ones, while library calls may report system ones. On
    // POSIX both hold errno values, so one switch serves them; other categories number their
    // errors differently and keep their own text.
    if (code.category() == std::generic_category() || code.category() == std::system_category()) {
        switch (code.value()) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG: // a size limit on the file (ulimit -f) is a full disk to the player
            return "disk full";
        case EACCES:
        case EPERM:
        case EROFS:
            return "folder not writable";
        case ENOENT:
        case ENOTDIR:
            return "folder missing";
        case EIO:
            return "disk error";
        default:
            break;
        }
    }
    // A FileError thrown without a code carries the value 0, whose own message would read like
    // success.
    return code ? code.message() : std::string("unknown error");
}

FileLock::FileLock(FileLock&& other) noexcept {
    *this = std::move(other);
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    // Without this test, moving a lock onto itself would release it.
    if (this != &other) {
        release();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        // Leaves the source not held, so the descriptor has one owner and is closed once.
        other.fd_ = -1;
    }
    return *this;
}

FileLock::~FileLock() {
    release();
}

void FileLock::release() {
    if (fd_ >= 0) {
        // Closing the last descriptor of the open file drops the lock.
        ::close(fd_);
        // Makes a second call harmless, such as the destructor's after an explicit release. path()
        // keeps its value after a release.
        fd_ = -1;
    }
}

FileLock FileLock::tryAcquire(const std::filesystem::path& path) {
    // Never O_TRUNC or unlink: another holder's file must stay the one it locked.
    const int raw = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (raw < 0) {
        const int err = errno;
        throw FileError("cannot open " + path.string() + ": " + reason(err), codeOf(err));
    }
    files::Fd fd(raw);
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EINTR) {
            continue;
        }
        if (err == EWOULDBLOCK) {
            // A lock held elsewhere is an expected answer, not an error: LOCK_NB makes flock
            // return at once instead of waiting, and fd closes the descriptor on the way out.
            return FileLock();
        }
        throw FileError("cannot lock " + path.string() + ": " + reason(err), codeOf(err));
    }
    FileLock lock;
    lock.fd_ = raw;
    lock.path_ = path;
    // The lock now owns the descriptor.
    fd.release();
    return lock;
}

} // namespace files

namespace paths {

void setAppName(const std::string& name) {
    appName() = name;
}

std::string dataDir() {
    // An explicit directory wins before the environment is looked at, so it works without an
    // application name. Nothing is cached: a later setDataDir counts from the next call, and a
    // deleted directory is made again.
    const std::string& set = overrides().data;
    return ensureDirectory(set.empty() ? environmentDir("XDG_DATA_HOME", ".local/share", "data directory")
                                       : set,
                           "data directory");
}

void setDataDir(const std::string& dir) {
    overrides().data = explicitDir(dir);
}

std::string configDir() {
    // Resolved in the same way as dataDir but with its own override, so one directory can be set
    // explicitly while the other follows the environment.
    const std::string& set = overrides().config;
    return ensureDirectory(set.empty() ? environmentDir("XDG_CONFIG_HOME", ".config", "config directory")
                                       : set,
                           "config directory");
}

void setConfigDir(const std::string& dir) {
    // Stores the path without creating it; the directory is made when configDir is next called,
    // which is also when a bad path is reported.
    overrides().config = explicitDir(dir);
}

} // namespace paths
} // namespace engine
