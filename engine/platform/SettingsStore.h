#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// The platform's key-value store for small settings (int, float, text per key), like the
// PlayerPrefs of a game engine. Values live in memory; flush() writes them to one small JSON file,
// replacing it atomically. A key holds one type at a time: setting it with another type replaces
// the value, and reading it as another type gives the default.
//
// A settings file that cannot be read or understood logs one error line and the store starts
// empty; the damaged file stays as it is until a flush, which first moves it aside whole
// (settings.json.unreadable-DATE-TIME) and then writes the new one. Loading also
// removes the temporary files of flushes that were killed midway.
class SettingsStore {
public:
    static constexpr const char* FILE_NAME = "settings.json";

    // Loads the file now (a missing file is an empty store).
    explicit SettingsStore(std::filesystem::path file);

    // The process-wide store in paths::configDir() + "/" + FILE_NAME, loaded on first use.
    static SettingsStore& instance();
    // Drops the process-wide store without flushing; the next instance() loads again (from the
    // config directory in force then). For tests, and after --config-dir.
    static void resetInstance();
    // Flushes the process-wide store if it was ever used (the runner calls it at exit).
    static void flushInstance();

    int getInt(std::string_view key, int defaultValue = 0) const;
    void setInt(std::string_view key, int value);
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    // Throws std::invalid_argument for NaN or infinity, which the file could not hold.
    void setFloat(std::string_view key, float value);
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;
    void setString(std::string_view key, std::string_view value);

    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes the file when something changed since the last load or flush. Throws FileError when
    // the write fails; the values stay in memory and a later flush tries again.
    void flush();
    void save() { flush(); }

    const std::filesystem::path& file() const { return file_; }

private:
    using Value = std::variant<int, float, std::string>;
    template <class T> const T* find(std::string_view key) const;
    void load();

    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    // The file there could not be used: kept aside at the next flush.
    bool unreadable_ = false;
};

} // namespace engine
