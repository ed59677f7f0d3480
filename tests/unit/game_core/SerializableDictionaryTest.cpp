/*
 * Checks a dictionary that keeps its entries in the order they were added and is stored as a JSON
 * list of key and value pairs. The dumped text is compared exactly, which fixes both the order and
 * the spelling of the stored form.
 */
#include "Scripts/Utils/SerializableDictionary.h"
#include "Scripts/GameSystem/MergeObjectLevel.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using GameSystem::MergeObjectLevel;
using Utils::SerializableDictionary;

TEST(SerializableDictionary, KeepsInsertionOrderAndRefusesARepeatedKey) {
    SerializableDictionary<std::string, int> d;
    d.add("c", 1);
    d.add("a", 2);
    d.set("b", 3);
    // The existing key keeps its first place while its value goes from 1 to 4; the new key "b"
    // above went to the end.
    d.set("c", 4); // replaced in place
    EXPECT_THROW(d.add("a", 9), std::invalid_argument);
    // "a" still holds 2, so the refused add changed nothing.
    EXPECT_EQ(d.toJson().dump(),
              R"({"_serializedList":[{"Key":"c","Value":4},{"Key":"a","Value":2},{"Key":"b","Value":3}]})");
    EXPECT_EQ(d.at("a"), 2);
    EXPECT_THROW(d.at("zz"), std::out_of_range);
    EXPECT_EQ(d.tryGet("zz"), nullptr);
    EXPECT_TRUE(d.remove("a"));
    EXPECT_FALSE(d.contains("a"));
    EXPECT_EQ((SerializableDictionary<std::string, int>().toJson().dump()), R"({"_serializedList":[]})");
}

TEST(SerializableDictionary, ReadsEntriesInArrayOrder) {
    // Enum keys are stored as numbers. The entry with key 7 stays ahead of key 0, so reading does
    // not sort.
    auto d = SerializableDictionary<MergeObjectLevel, std::string>::fromJson(
        engine::parseJson(R"({"_serializedList":[{"Key":7,"Value":"cow"},{"Key":0,"Value":"egg"}]})"));
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d.begin()->first, MergeObjectLevel::cow);
    EXPECT_EQ(d.at(MergeObjectLevel::egg), "egg");
    EXPECT_EQ(d.toJson().dump(), R"({"_serializedList":[{"Key":7,"Value":"cow"},{"Key":0,"Value":"egg"}]})");
}

TEST(SerializableDictionary, RefusesDamagedStoredForms) {
    const char* damaged[] = {
        R"({"_serializedList":[{"Key":"a","Value":1},{"Key":"a","Value":2}]})", // repeated key
        R"({"_serializedList":{}})",
        R"({})",
        R"({"_serializedList":[{"Key":"a"}]})",
        R"({"_serializedList":[{"Key":1,"Value":1}]})",
        R"({"_serializedList":[{"Key":"a","Value":"one"}]})",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        // A repeated key in stored text is a JsonError too, whereas add throws
        // std::invalid_argument for one.
        EXPECT_THROW((SerializableDictionary<std::string, int>::fromJson(engine::parseJson(text))),
                     engine::JsonError);
    }
}

} // namespace
