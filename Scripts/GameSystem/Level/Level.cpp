/*
 * Converts a level to and from JSON, delegating each animal, obstacle and the parameters to their
 * own converters. Both lists go through one pair of templates, which keep the order of the
 * records. Reading extends the context path at each step, so an error deep in a record names its
 * place in the file.
 */
#include "Scripts/GameSystem/Level/Level.h"

#include "Scripts/GameSystem/Level/LevelJson.h"

#include <string>

namespace GameSystem::Level {

namespace {

template <class Record> engine::Json listToJson(const std::vector<Record>& records) {
    // Made as an array outright, so that an empty list is still written as one and arrayMember
    // accepts it when read back.
    engine::Json list = engine::Json::array();
    for (const Record& record : records) {
        list.push_back(record.toJson());
    }
    return list;
}

template <class Record>
std::vector<Record> listFromJson(const engine::Json& json, std::string_view key, std::string_view context,
                                 std::size_t most, const char* what) {
    const engine::Json& list = json::arrayMember(json, key, context);
    const std::string where = json::at(context, key);
    // Tested before the reserve and the loop, so an oversized list costs neither memory nor
    // parsing; exactly `most` records still pass.
    if (list.size() > most) {
        throw engine::JsonError(where + ": " + std::to_string(list.size()) + " " + what +
                                ", more than the field can hold (at most " + std::to_string(most) + ")");
    }
    std::vector<Record> records;
    records.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The index counts from zero: with the context "level", the third animal is reported as
        // "level.mergeObjects[2]".
        records.push_back(Record::fromJson(list[i], where + "[" + std::to_string(i) + "]"));
    }
    return records;
}

} // namespace

engine::Json Level::toJson() const {
    engine::Json json = engine::Json::object();
    json["mergeObjects"] = listToJson(mergeObjects);
    json["obstacles"] = listToJson(obstacles);
    json["levelParams"] = levelParams.toJson();
    return json;
}

Level Level::fromJson(const engine::Json& json, std::string_view context) {
    Level level;
    level.mergeObjects =
        listFromJson<LayoutMergeObject>(json, "mergeObjects", context, MAX_MERGE_OBJECTS, "animals");
    level.obstacles = listFromJson<LayoutObstacle>(json, "obstacles", context, MAX_OBSTACLES, "obstacles");
    level.levelParams = LevelParams::fromJson(engine::jsonMember(json, "levelParams", context),
                                              json::at(context, "levelParams"));
    return level;
}

} // namespace GameSystem::Level
