/*
 * Keeps typed settings in a map that the constructor fills from a JSON file; the getters and
 * setters touch only that map, and flush() turns it back into JSON. Two flags tie the steps
 * together. dirty_ says the map has changed since the last load or write, so a flush without
 * changes returns at once. unreadable_ says load() rejected the file, so the next flush that has
 * something to write moves it aside first.
 */
#include "engine/platform/SettingsStore.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Json.h"

#include <cmath>
#include <limits>
#include <memory>

namespace engine {
namespace {

// Null until instance() fills it, and null again after resetInstance(), which leaves references
// handed out earlier dangling.
std::unique_ptr<SettingsStore>& globalStore() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}

} // namespace

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {
    load();
}

SettingsStore& SettingsStore::instance() {
    auto& store = globalStore();
    if (!store) {
        store = std::make_unique<SettingsStore>(paths::configDir() + "/" + FILE_NAME);
    }
    return *store;
}

void SettingsStore::resetInstance() {
    globalStore().reset();
}

void SettingsStore::flushInstance() {
    if (globalStore()) {
        globalStore()->flush();
    }
}

void SettingsStore::load() {
    values_.clear();
    dirty_ = false;
    unreadable_ = false;
    // What a flush killed midway left behind; the file itself is whole either way.
    files::removeStaleTemporaries(file_);
    std::error_code ec;
    // Only a path known to be absent counts as an empty store. When the check itself fails (ec is
    // set) or a symlink's target is gone, control goes on to the read below instead of passing for
    // a first start.
    if (!std::filesystem::exists(file_, ec) && !ec && !std::filesystem::is_symlink(file_, ec)) {
        return;
    }
    try {
        const Json root = parseJson(files::readText(file_, MAX_JSON_TEXT_SIZE), file_.string());
        if (!root.is_object()) {
            throw JsonError("expected an object of settings, found " + std::string(root.type_name()));
        }
        // Filled aside and moved in only once every entry is accepted: one bad entry throws, and
        // values_ stays empty rather than half loaded.
        std::map<std::string, Value, std::less<>> loaded;
        for (const auto& [key, value] : root.items()) {
            if (value.is_number_integer()) {
                loaded[key] = jsonAs<int>(value, "setting \"" + key + "\"");
            } else if (value.is_number_float()) {
                // Beyond a float's range it would turn infinite, which a flush could not write
                // back: the next start would lose every setting.
                const float f = static_cast<float>(value.get<double>());
                // For example 1e39 fits a double but lies above the largest float, about 3.4e38,
                // so it is refused here.
                if (!std::isfinite(f)) {
                    throw JsonError("setting \"" + key + "\": number " + value.dump() + " is out of range");
                }
                loaded[key] = f;
            } else if (value.is_string()) {
                loaded[key] = value.get<std::string>();
            } else {
                throw JsonError("setting \"" + key + "\" is " + std::string(value.type_name()) +
                                ", not an integer, a number or a text");
            }
        }
        values_ = std::move(loaded);
    } catch (const std::exception& e) {
        log::error("settings file " + file_.string() +
                   " cannot be used, starting with defaults: " + e.what());
        // dirty_ is still false, so a run that changes no setting leaves the rejected file where
        // it is.
        unreadable_ = true;
    }
}

// Null both for a missing key and for a value held as another type, so the getters give their
// default in either case.
template <class T> const T* SettingsStore::find(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

int SettingsStore::getInt(std::string_view key, int defaultValue) const {
    const int* v = find<int>(key);
    return v ? *v : defaultValue;
}

float SettingsStore::getFloat(std::string_view key, float defaultValue) const {
    const float* v = find<float>(key);
    return v ? *v : defaultValue;
}

std::string SettingsStore::getString(std::string_view key, std::string_view defaultValue) const {
    const std::string* v = find<std::string>(key);
    return v ? *v : std::string(defaultValue);
}

void SettingsStore::setInt(std::string_view key, int value) {
    values_.insert_or_assign(std::string(key), value);
    dirty_ = true;
}

void SettingsStore::setFloat(std::string_view key, float value) {
    // Checked before the map is touched, so a refused value leaves the old one in place.
    if (!std::isfinite(value)) {
        throw std::invalid_argument("setting \"" + std::string(key) +
                                    "\": only finite numbers can be stored");
    }
    values_.insert_or_assign(std::string(key), value);
    dirty_ = true;
}

void SettingsStore::setString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
    dirty_ = true;
}

bool SettingsStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void SettingsStore::deleteKey(std::string_view key) {
    if (const auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
        dirty_ = true;
    }
}

void SettingsStore::deleteAll() {
    values_.clear();
    // Set even when the map was already empty, so the next flush writes an empty object.
    dirty_ = true;
}

void SettingsStore::flush() {
    if (!dirty_) {
        return;
    }
    Json root = Json::object();
    for (const auto& entry : values_) {
        const std::string& key = entry.first; // a plain name: clang 14 cannot capture a binding
        std::visit(
            [&](const auto& v) {
                // Written as an integer, 1.0f would become 1, load as an int, and getFloat would
                // then give its default.
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>) {
                    root[key] =
                        static_cast<double>(v); // written with ".0" when whole, so it reads back as a float
                } else {
                    root[key] = v;
                }
            },
            entry.second);
    }
    if (unreadable_) {
        // The player's settings are not written over: the file goes aside whole, for a look or
        // to be put back, before the new one takes its place.
        std::error_code ec;
        // symlink_status looks at the link itself, so a link with a missing target is moved aside
        // too.
        if (std::filesystem::exists(std::filesystem::symlink_status(file_, ec))) {
            log::info("The settings file that could not be read was kept as " +
                      files::putAside(file_, "unreadable").string());
        }
        // Cleared only after the move: if putAside throws, the flag stays and a later flush tries
        // the move again before writing.
        unreadable_ = false;
    }
    // Invalid UTF-8 in a text is written as U+FFFD rather than failing the whole flush.
    files::writeAtomic(file_, root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
    dirty_ = false;
}

} // namespace engine
