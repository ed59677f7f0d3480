/*
 * Turns a recorded run into one line of JSON and back, and gives a replay that is played folders
 * of its own on disk. toText and parse mirror each other, so a change to the layout in one needs
 * the same change in the other. Problems that parse and its helpers meet leave it as a ReplayError
 * whose message starts with the source's name. ReplayFolders then writes the recorded files below
 * a new temporary folder and holds a lock there until it goes, and removeAbandoned uses that lock
 * to tell a running replay's folder from one left behind.
 */
#include "engine/app/Replay.h"

#include "engine/core/Calendar.h"

#include "engine/platform/Crypto.h"
#include "engine/platform/Files.h"
#include "engine/platform/Json.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

using Type = Input::FedEvent::Type;

// Indexed by the value of the event type: toText writes TYPE_NAMES[type] and eventFromJson turns
// the index of the matching name back into the type. The order must therefore be that of the enum.
// Two swapped names would still compile, as the check below compares only the count.
constexpr const char* TYPE_NAMES[] = {"touchDown", "touchMove", "touchUp",    "touchCancel", "mouseMove",
                                      "mouseDown", "mouseUp",   "mouseWheel", "keyDown",     "keyUp",
                                      "text",      "focus",     "padDown",    "padUp",       "padAxis"};
constexpr int TYPE_COUNT = static_cast<int>(sizeof TYPE_NAMES / sizeof TYPE_NAMES[0]);
// Relies on PadAxis being the last enumerator: 15 names need it to have the value 14. A type added
// behind it has to take its place here.
static_assert(TYPE_COUNT == static_cast<int>(Type::PadAxis) + 1, "a name for every fed event");

// The longest file name the usual Linux file systems take, in bytes.
constexpr std::size_t MAX_FILE_NAME = 255;

// Base64, because a file may hold any bytes while a JSON string must be UTF-8; toText's dump would
// put replacement characters for the rest. Three bytes become four characters, which count towards
// the size limit in toText.
Json filesToJson(const std::map<std::string, std::string>& files) {
    Json json = Json::object();
    for (const auto& [name, contents] : files) {
        json[name] = crypto::base64Encode(crypto::bytesOf(contents));
    }
    return json;
}

std::map<std::string, std::string> filesFromJson(const Json& json, const std::string& context) {
    if (!json.is_object()) {
        throw JsonError(context + ": expected an object of files, found " + json.type_name());
    }
    std::map<std::string, std::string> files;
    for (const auto& [name, value] : json.items()) {
        // ReplayFolders joins these names to its folders as they are, so a name such as "../x" has
        // to be stopped here, before it becomes a path.
        if (!isPlainFileName(name)) {
            // Quoted as JSON: a control character in it must not break the one line of the message.
            throw ReplayError(context + ": a file name " + Json(name).dump() + " that is no plain file name");
        }
        const Bytes bytes =
            crypto::base64Decode(jsonAs<std::string>(value, context + " " + Json(name).dump()));
        files[name] = std::string(bytes.begin(), bytes.end());
    }
    return files;
}

// A JSON number as a float. nlohmann's own conversion of a double beyond a float's range is
// undefined behaviour; such a number cannot come from a recording.
float finiteFloat(const Json& j, const std::string& context) {
    if (!j.is_number()) {
        throw JsonError(context + ": expected a number, found " + j.type_name());
    }
    const double d = j.get<double>();
    // Written as a negated "<=" so that a NaN, for which each comparison is false, is refused too.
    // 1e38 passes, 1e39 is beyond the largest float (about 3.4e38) and throws.
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) {
        throw JsonError(context + ": number " + j.dump() + " is out of range");
    }
    return static_cast<float>(d);
}

// An integer field; a number in another form (1e10, 2.5) is named with its value, since the
// recorder writes integers as such and that value is what a reader of the message looks for.
template <class T> T integerAt(const Json& j, const std::string& context) {
    // The parser keeps a number with a fraction or an exponent as floating point, so 2.0 is
    // refused as well as 2.5, and so is an integer too long for 64 bits.
    if (j.is_number_float()) {
        throw JsonError(context + ": expected an integer, found " + j.dump());
    }
    return jsonAs<T>(j, context);
}

// Both bounds are inclusive. Returns its own argument, so that a check can wrap an access; the
// reference lives no longer than the JSON passed in. Three values where 4 to 5 are due give "an
// array of 3 values, expected 4 to 5".
const Json& arrayAt(const Json& j, const std::string& context, std::size_t minSize, std::size_t maxSize) {
    if (!j.is_array()) {
        throw JsonError(context + ": expected an array, found " + j.type_name());
    }
    if (j.size() < minSize || j.size() > maxSize) {
        throw JsonError(context + ": an array of " + std::to_string(j.size()) + " values, expected " +
                        (minSize == maxSize ? std::to_string(minSize)
                                            : std::to_string(minSize) + " to " + std::to_string(maxSize)));
    }
    return j;
}

// Reads what toText writes for one event: type name, id, x, y and, only when there is one, the
// text, as in ["touchDown",0,540,400].
Input::FedEvent eventFromJson(const Json& e, const std::string& where) {
    arrayAt(e, where, 4, 5);
    Input::FedEvent event;
    const std::string type = jsonAs<std::string>(e[0], where + " type");
    int t = 0;
    while (t < TYPE_COUNT && type != TYPE_NAMES[t]) {
        ++t;
    }
    // The search ran off the table. This must come before the cast, which would otherwise make a
    // value that is no event type.
    if (t == TYPE_COUNT) {
        throw ReplayError(where + ": an event " + Json(type).dump());
    }
    event.type = static_cast<Type>(t);
    event.id = integerAt<int>(e[1], where + " id");
    event.position = {finiteFloat(e[2], where + " x"), finiteFloat(e[3], where + " y")};
    if (e.size() > 4) {
        event.text = jsonAs<std::string>(e[4], where + " text");
    }
    return event;
}

// Removes a folder and everything in it; an error leaves what could not go.
void removeTree(const std::string& dir) {
    // The error_code form reports file system errors without throwing, which matters because the
    // destructor of ReplayFolders gets here through remove().
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

} // namespace

// An empty name or "." would mean the folder itself and ".." its parent. A NUL would end the name
// early in the system calls. The length is counted in bytes, not characters.
bool isPlainFileName(std::string_view name) {
    return !name.empty() && name.size() <= MAX_FILE_NAME && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::string currentBuild() {
    // FNV-1a over the executable's bytes.
    std::ifstream in("/proc/self/exe", std::ios::binary);
    std::uint64_t hash = 1469598103934665603ull;
    char buffer[1 << 16];
    while (in) {
        in.read(buffer, sizeof buffer);
        // The last read is usually short and sets the stream's fail bit, yet its bytes count:
        // gcount() says how many arrived, and only then does the loop end.
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            // Without the cast a byte from 0x80 up could be a negative char, and its sign
            // extension would flip the upper bits of the hash as well.
            hash = (hash ^ static_cast<unsigned char>(buffer[i])) * 1099511628211ull;
        }
    }
    // 16 hex digits, padded with zeros, and the terminating NUL take 17 of the 20 characters.
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::map<std::string, std::string> filesNamed(const std::filesystem::path& dir,
                                              const std::vector<std::string>& names) {
    std::map<std::string, std::string> files;
    for (const std::string& name : names) {
        const std::filesystem::path file = dir / name;
        std::error_code ec;
        // With an error code a missing file or folder is simply "not regular" and stays out of the
        // result. An existing file that cannot be read is different: an exception from readText
        // goes on to the caller.
        if (std::filesystem::is_regular_file(file, ec)) {
            files[name] = files::readText(file);
        }
    }
    return files;
}

std::string Replay::toText() const {
    Json json = Json::object();
    json["replay"] = FORMAT;
    json["build"] = build;
    json["seed"] = seed;
    // Left out rather than written empty, since parse expects a real day whenever the member is
    // there.
    if (!date.empty()) {
        json["date"] = date;
    }
    json["scene"] = scene;
    json["screen"] = Json::array({width, height});
    json["dataFiles"] = filesToJson(dataFiles);
    json["configFiles"] = filesToJson(configFiles);
    Json list = Json::array();
    for (const Frame& frame : frames) {
        Json events = Json::array();
        for (const Input::FedEvent& e : frame.events) {
            Json event =
                Json::array({TYPE_NAMES[static_cast<int>(e.type)], e.id, e.position.x, e.position.y});
            if (!e.text.empty()) {
                event.push_back(e.text);
            }
            events.push_back(event);
        }
        // A frame without events is [delta], one with events [delta, [event, ...]]; parse accepts
        // one or two values for this reason. The float is stored as a double and printed with
        // enough digits to come back as the same float, so the replay steps by the same times.
        list.push_back(events.empty() ? Json::array({frame.delta}) : Json::array({frame.delta, events}));
    }
    json["frames"] = list;
    // Typed text that is no UTF-8 (a broken keyboard layout) is kept as replacement characters
    // rather than losing the whole recording.
    std::string text = json.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    // The same limit that read() sets when it loads a file; the closing newline counts too.
    if (text.size() > MAX_JSON_TEXT_SIZE) {
        throw ReplayError("the recording would be " + std::to_string(text.size()) + " bytes, more than the " +
                          std::to_string(MAX_JSON_TEXT_SIZE) + " a replay may have");
    }
    return text;
}

void Replay::write(const std::filesystem::path& path) const {
    // A recording is for the user to attach to a report: it follows the umask.
    files::writeExport(path, toText());
}

Replay Replay::parse(std::string_view text, const std::string& source, const std::string& build) {
    Replay replay;
    try {
        const Json json = parseJson(text, source);
        if (!json.is_object() || !json.contains("replay")) {
            throw ReplayError("no replay (it has no \"replay\" format number)");
        }
        const Json& format = json["replay"];
        // The type is tested first because 1.0 compares equal to 1 in the JSON library. Format and
        // build are settled before the other members are read, so a replay of another format is
        // reported as that and not as damaged.
        if (!format.is_number_integer() || format != FORMAT) {
            throw ReplayError("a replay of format " + format.dump() + ", this build plays format " +
                              std::to_string(FORMAT));
        }
        replay.build = jsonAs<std::string>(jsonMember(json, "build", "replay"), "build");
        if (replay.build != build) {
            throw ReplayError("recorded by another build (" + Json(replay.build).dump() + "; this one is " +
                              build + "), which may play it differently");
        }
        replay.seed = integerAt<std::uint64_t>(jsonMember(json, "seed", "replay"), "seed");
        if (json.contains("date")) {
            replay.date = jsonAs<std::string>(json["date"], "date");
            if (!CalendarDate::parse(replay.date)) {
                throw ReplayError("its date " + Json(replay.date).dump() + " is no day YYYY-MM-DD");
            }
        }
        replay.scene = jsonAs<std::string>(jsonMember(json, "scene", "replay"), "scene");
        const Json& screen = arrayAt(jsonMember(json, "screen", "replay"), "screen", 2, 2);
        replay.width = integerAt<int>(screen[0], "screen width");
        replay.height = integerAt<int>(screen[1], "screen height");
        // 1 and 32768 are both accepted, 0 and 32769 are not.
        if (replay.width <= 0 || replay.height <= 0 || replay.width > MAX_SCREEN_SIDE ||
            replay.height > MAX_SCREEN_SIDE) {
            throw ReplayError("a screen of " + std::to_string(replay.width) + "x" +
                              std::to_string(replay.height));
        }
        replay.dataFiles = filesFromJson(jsonMember(json, "dataFiles", "replay"), "dataFiles");
        replay.configFiles = filesFromJson(jsonMember(json, "configFiles", "replay"), "configFiles");
        const Json& frames = jsonMember(json, "frames", "replay");
        if (!frames.is_array()) {
            throw JsonError(std::string("frames: expected an array, found ") + frames.type_name());
        }
        replay.frames.reserve(frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const std::string where = "frame " + std::to_string(i);
            const Json& f = arrayAt(frames[i], where, 1, 2);
            Frame frame;
            frame.delta = finiteFloat(f[0], where + " time step");
            // Both ends are allowed: 0 and 1 pass, -0.1 and 1.5 throw. The message quotes the
            // number as the file has it, not the converted float.
            if (!(frame.delta >= 0.f && frame.delta <= MAX_FRAME_DELTA)) {
                throw ReplayError(where + ": a time step of " + f[0].dump());
            }
            if (f.size() > 1) {
                const Json& events = f[1];
                if (!events.is_array()) {
                    throw JsonError(where + ": expected an array of events, found " + events.type_name());
                }
                frame.events.reserve(events.size());
                for (std::size_t k = 0; k < events.size(); ++k) {
                    frame.events.push_back(eventFromJson(events[k], where + " event " + std::to_string(k)));
                }
            }
            replay.frames.push_back(std::move(frame));
        }
    } catch (const ReplayError& e) {
        throw ReplayError(source + ": " + e.what());
    } catch (const std::exception& e) {
        // A JSON parse error names the file already; a wrong member or value says what it is.
        const std::string message = e.what();
        // rfind with position 0 is a test for "starts with". For the source "run.json", a message
        // that begins with "run.json" passes unchanged, while "seed: expected an integer, found
        // 2.5" becomes "run.json: damaged (seed: expected an integer, found 2.5)".
        throw ReplayError(message.rfind(source, 0) == 0 ? message : source + ": damaged (" + message + ")");
    }
    return replay;
}

Replay Replay::read(const std::filesystem::path& path, const std::string& build) {
    std::string text;
    try {
        text = files::readText(path, MAX_JSON_TEXT_SIZE);
    } catch (const std::exception& e) {
        throw ReplayError(e.what());
    }
    return parse(text, path.string(), build);
}

namespace {

std::filesystem::path temporaryFolder() {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    // The lookup fails when, for example, TMPDIR names no existing folder. The constructor and
    // removeAbandoned both come here, so they agree on the place.
    return ec ? std::filesystem::path("/tmp") : dir;
}

// Shared by the constructor, which adds mkdtemp's pattern, and removeAbandoned, which looks for
// the result; the two must not drift apart.
std::string replayPrefix(const std::string& programName) {
    return programName + "-replay-";
}

} // namespace

int ReplayFolders::removeAbandoned(const std::string& programName) {
    const std::string prefix = replayPrefix(programName);
    int removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(temporaryFolder(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path dir = it->path();
        // For a program "game" the prefix "game-replay-" has 12 characters, so only names of
        // exactly 18 go further, such as "game-replay-a1B2c3".
        const std::string name = dir.filename().string();
        struct stat st {};
        // mkdtemp's six characters; a real folder (not a link to one) of this user.
        if (name.size() != prefix.size() + 6 || name.rfind(prefix, 0) != 0 ||
            ::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
            continue;
        }
        const std::filesystem::path lockPath = dir / LOCK_NAME;
        struct stat lockStat {};
        // No lock file means that the folder was not made by ReplayFolders, or that its run has
        // only just made it and not yet taken the lock. Both are left alone.
        if (::lstat(lockPath.c_str(), &lockStat) != 0 || !S_ISREG(lockStat.st_mode)) {
            continue;
        }
        try {
            if (!files::FileLock::tryAcquire(lockPath).held()) {
                continue; // its run goes on
            }
        } catch (const FileError&) {
            continue;
        }
        // Kept apart from ec, which ends the loop: a folder that cannot be removed must not stop
        // the search for others. A folder removed only in part is not counted.
        std::error_code removeError;
        std::filesystem::remove_all(dir, removeError);
        removed += removeError ? 0 : 1;
    }
    return removed;
}

ReplayFolders::ReplayFolders(const Replay& replay, const std::string& programName) {
    const std::filesystem::path tmp = temporaryFolder();
    // mkdtemp replaces the six X in this very string, so it has to be a modifiable copy, and
    // afterwards it holds the folder's real name.
    std::string pattern = (tmp / (replayPrefix(programName) + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {
        throw ReplayError("cannot make a folder for the replay's save in " + tmp.string() + ": " +
                          std::error_code(errno, std::generic_category()).message());
    }
    // Set before anything is put in the folder: dataDir(), configDir() and remove() all build on
    // root_.
    root_ = pattern;
    try {
        // Taken before the files are written, so that a removeAbandoned in another process finds
        // the folder in use while it is being filled.
        lock_ = files::FileLock::tryAcquire(std::filesystem::path(root_) / LOCK_NAME);
        // The pairs only point at the replay's maps; nothing keeps a reference to the replay once
        // the constructor is done.
        for (const auto& [dir, files] :
             {std::pair{dataDir(), &replay.dataFiles}, std::pair{configDir(), &replay.configFiles}}) {
            std::filesystem::create_directory(dir);
            for (const auto& [name, contents] : *files) {
                files::writeAtomic(std::filesystem::path(dir) / name, contents);
            }
        }
    } catch (const std::exception& e) {
        // A constructor that throws gets no destructor call, so the half-filled folder has to be
        // taken away here.
        remove();
        throw ReplayError(std::string("cannot put the replay's files in place: ") + e.what());
    }
}

ReplayFolders::~ReplayFolders() {
    remove();
}

// An empty root_ means that there is nothing to remove. Clearing it at the end makes a second call
// do nothing.
void ReplayFolders::remove() {
    if (!root_.empty()) {
        lock_.release();
        removeTree(root_);
        root_.clear();
    }
}

} // namespace engine
