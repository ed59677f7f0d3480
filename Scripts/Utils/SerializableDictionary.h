#pragma once

#include "engine/platform/Json.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Utils {

// A dictionary that keeps its entries in the order they were added and is stored as
// {"_serializedList":[{"Key":k,"Value":v}, ...]}. Keys are unique: adding one twice is refused,
// and so is a stored list that names a key twice.
//
// Lookups are linear: the game's dictionaries hold a handful to a few hundred entries and are
// read at set-up and on events.
template <class K, class V> class SerializableDictionary {
public:
    using Entry = std::pair<K, V>;
    using iterator = typename std::vector<Entry>::iterator;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    // std::invalid_argument when the key is there already.
    V& add(K key, V value) {
        if (find(key) != end()) {
            throw std::invalid_argument("An item with the same key has already been added");
        }
        entries_.emplace_back(std::move(key), std::move(value));
        return entries_.back().second;
    }
    // Adds or replaces; a replaced entry keeps its place.
    V& set(K key, V value) {
        if (auto it = find(key); it != end()) {
            it->second = std::move(value);
            return it->second;
        }
        entries_.emplace_back(std::move(key), std::move(value));
        return entries_.back().second;
    }
    // std::out_of_range when the key is not there.
    V& at(const K& key) { return const_cast<V&>(std::as_const(*this).at(key)); }
    const V& at(const K& key) const {
        auto it = find(key);
        if (it == end()) {
            throw std::out_of_range("The given key was not present in the dictionary");
        }
        return it->second;
    }
    V* tryGet(const K& key) {
        auto it = find(key);
        return it == end() ? nullptr : &it->second;
    }
    const V* tryGet(const K& key) const {
        auto it = find(key);
        return it == end() ? nullptr : &it->second;
    }
    bool contains(const K& key) const { return find(key) != end(); }
    bool remove(const K& key) {
        auto it = find(key);
        if (it == end()) {
            return false;
        }
        entries_.erase(it);
        return true;
    }
    void clear() { entries_.clear(); }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    iterator find(const K& key) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->first == key) {
                return it;
            }
        }
        return entries_.end();
    }
    const_iterator find(const K& key) const { return const_cast<SerializableDictionary*>(this)->find(key); }

    bool operator==(const SerializableDictionary&) const = default;

    engine::Json toJson() const { return engine::writeSerializedDictionary(entries_); }
    template <class Writer> engine::Json toJson(Writer&& writeValue) const {
        return engine::writeSerializedDictionary(entries_, std::forward<Writer>(writeValue));
    }

    // engine::JsonError naming `context` for a wrong shape or a repeated key.
    static SerializableDictionary fromJson(const engine::Json& json,
                                           std::string_view context = "dictionary") {
        return fromEntries(engine::readSerializedDictionary<K, V>(json, context));
    }
    // With a reader of your own: V readValue(const engine::Json& value, const std::string& where).
    template <class Reader>
    static SerializableDictionary fromJson(const engine::Json& json, std::string_view context,
                                           Reader&& readValue) {
        return fromEntries(
            engine::readSerializedDictionary<K, V>(json, context, std::forward<Reader>(readValue)));
    }

private:
    static SerializableDictionary fromEntries(std::vector<Entry> entries) {
        SerializableDictionary dictionary;
        for (Entry& entry : entries) {
            dictionary.add(std::move(entry.first), std::move(entry.second));
        }
        return dictionary;
    }

    std::vector<Entry> entries_;
};

template <class K, class V> void to_json(engine::Json& json, const SerializableDictionary<K, V>& dictionary) {
    json = dictionary.toJson();
}

template <class K, class V>
void from_json(const engine::Json& json, SerializableDictionary<K, V>& dictionary) {
    dictionary = SerializableDictionary<K, V>::fromJson(json);
}

} // namespace Utils
