/*
 * Checks the JSON helpers on three levels: parsing text with limits and readable errors,
 * converting single values with strict types, and reading or writing dictionaries stored as a
 * "_serializedList" array of Key and Value objects. Failures are expected as JsonError whose
 * message starts with the name the caller gave the text, so most failing cases go through errorOf
 * and look for a fragment of that message. Item and Kind serve as a structured value and an
 * enumeration key for the dictionary tests.
 */
#include "engine/platform/Json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

using engine::Json;
using engine::JsonError;

namespace {

struct Item {
    std::string itemName;
    bool isActive = false;
};
// Found by nlohmann's library through argument-dependent lookup, so it must stay in the namespace
// of Item. The order of the two assignments is the member order that the dump in the dictionary
// test expects.
void to_json(Json& j, const Item& item) {
    j = Json::object();
    j["itemName"] = item.itemName;
    j["isActive"] = item.isActive;
}
// jsonMember deals with an absent member and jsonAs with a wrong type, so each kind of failure
// gets its own message.
void from_json(const Json& j, Item& item) {
    item.itemName = engine::jsonAs<std::string>(engine::jsonMember(j, "itemName", "item"), "itemName");
    item.isActive = engine::jsonAs<bool>(engine::jsonMember(j, "isActive", "item"), "isActive");
}

// The gap before 7 lets a test tell the enumerator's number from its position in the list.
enum class Kind { egg = 0, hatchling = 1, cow = 7 };

// Runs f and hands back the text of a JsonError. Another type of exception passes through and
// fails the test, and the fallback text matches no expected fragment, so a call that wrongly
// succeeds also fails its check.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const JsonError& e) {
        return e.what();
    }
    return "<no error>";
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(Json, ParseErrorsAreClearAndDuplicateMembersAreRefused) {
    const std::string syntax = errorOf([] { engine::parseJson("{\n  \"a\": 1,\n}", "LevelConfigs/levels"); });
    EXPECT_TRUE(contains(syntax, "LevelConfigs/levels: parse error at line 3, column 1")) << syntax;
    EXPECT_FALSE(contains(syntax, "[json.exception")) << syntax;
    EXPECT_TRUE(contains(errorOf([] { engine::parseJson("", "empty"); }), "empty: parse error")) << "";
    // What the parser quotes of a damaged text is shown printable.
    const std::string garbled =
        errorOf([] { engine::parseJson(std::string("{\"stars\": {\xff\x01\n"), "stats.dat"); });
    EXPECT_TRUE(contains(garbled, "stats.dat: parse error")) << garbled;
    // A byte such as 0xff fails this check whether char is signed or not: it is either -1, below
    // 0x20, or 255, above 0x7f.
    EXPECT_TRUE(std::all_of(garbled.begin(), garbled.end(), [](char c) { return c >= 0x20 && c < 0x7f; }))
        << garbled;

    // The path counts array elements from zero: member a, its second element, then b. The k inside
    // c is in another object and does not clash.
    const std::string dup =
        errorOf([] { engine::parseJson(R"({"a":[{"x":1},{"b":{"k":1,"k":2}}],"c":{"k":3}})", "stats.dat"); });
    EXPECT_TRUE(contains(dup, "stats.dat: member \"k\" occurs twice in the object at /a/1/b")) << dup;
    // The same name in different objects, and a repeat once the check is off, are fine.
    EXPECT_EQ(engine::parseJson(R"({"k":{"k":1},"j":[{"k":2},{"k":3}]})")["j"][1]["k"], 3);
    EXPECT_NO_THROW(engine::parseJson(R"({"k":1,"k":2})", "x", false));

    // Member order is kept.
    EXPECT_EQ(engine::parseJson(R"({"z":1,"a":2,"m":3})").dump(), R"({"z":1,"a":2,"m":3})");
}

TEST(Json, DeepNestingAndHugeTextsAreRefusedWithAMessage) {
    // 100,000 levels (arrays, objects, and the two mixed) would overflow the stack in whatever
    // recursive work follows the parse; with and without the duplicate check they are refused.
    const auto nested = [](const std::string& open, const std::string& close, int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) {
            text += open;
        }
        text += "1";
        for (int i = 0; i < depth; ++i) {
            text += close;
        }
        return text;
    };
    for (const std::string& deep : {nested("[", "]", 100000), nested("{\"a\":", "}", 100000),
                                    nested("{\"a\":[", "]}", 50000), nested("[", "", 100000)}) {
        for (const bool duplicates : {true, false}) {
            const std::string message = errorOf([&] { engine::parseJson(deep, "stats.dat", duplicates); });
            EXPECT_TRUE(contains(message, "stats.dat: objects and arrays nested more than 64 deep"))
                << message;
        }
    }
    // The limit itself is allowed.
    EXPECT_NO_THROW(engine::parseJson(nested("[", "]", engine::MAX_JSON_DEPTH)));
    EXPECT_THROW(engine::parseJson(nested("[", "]", engine::MAX_JSON_DEPTH + 1)), JsonError);

    // The two quotes count towards the size: 16777216 characters and 2 quotes give the 16777218
    // bytes in the message.
    const std::string huge = "\"" + std::string(engine::MAX_JSON_TEXT_SIZE, 'x') + "\"";
    EXPECT_TRUE(
        contains(errorOf([&] { engine::parseJson(huge, "levels"); }), "levels: 16777218 bytes, more than"));
}

TEST(SerializedDictionary, WritesEntriesInOrderAndReadsThemBack) {
    // A vector of pairs keeps its own order, and Fence before Barn is not alphabetical, so sorting
    // on the way out or in would show.
    const std::vector<std::pair<std::string, Item>> items{{"Fence", {"Fence", true}},
                                                          {"Barn", {"Barn", false}}};
    const Json written = engine::writeSerializedDictionary(items);
    EXPECT_EQ(written.dump(),
              R"({"_serializedList":[{"Key":"Fence","Value":{"itemName":"Fence","isActive":true}},)"
              R"({"Key":"Barn","Value":{"itemName":"Barn","isActive":false}}]})");
    const auto back = engine::readSerializedDictionary<std::string, Item>(engine::parseJson(written.dump()));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].first, "Fence");
    EXPECT_TRUE(back[0].second.isActive);
    EXPECT_EQ(back[1].second.itemName, "Barn");

    // An empty dictionary still writes its list, since the reader refuses an object without
    // "_serializedList".
    EXPECT_EQ(engine::writeSerializedDictionary(std::map<int, int>{}).dump(), R"({"_serializedList":[]})");
    // Enumeration keys are written and read as their number.
    const Json kinds = engine::writeSerializedDictionary(std::vector<std::pair<Kind, int>>{{Kind::cow, 2}});
    EXPECT_EQ(kinds.dump(), R"({"_serializedList":[{"Key":7,"Value":2}]})");
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    EXPECT_EQ((engine::readSerializedDictionary<Kind, int>(kinds)[0].first), Kind::cow);

    // A reader of one's own for the values.
    const auto custom = engine::readSerializedDictionary<int, std::string>(
        engine::parseJson(R"({"_serializedList":[{"Key":3,"Value":{"n":"three"}}]})"), "levels",
        [](const Json& v) { return v.at("n").get<std::string>(); });
    EXPECT_EQ(custom[0].second, "three");
}

TEST(SerializedDictionary, RepeatedKeyFailsNamingTheKey) {
    // This reader takes no key type, so keys stay JSON values and the message shows a string key
    // in quotes. The typed int reader below shows its key bare.
    const std::string strings = errorOf([] {
        engine::readSerializedDictionaryEntries(
            engine::parseJson(R"({"_serializedList":[{"Key":"Barn","Value":1},{"Key":"Pond","Value":2},)"
                              R"({"Key":"Barn","Value":3}]})"),
            "sectionConfigs");
    });
    EXPECT_TRUE(contains(strings, "sectionConfigs: key \"Barn\" occurs twice")) << strings;
    const std::string ints = errorOf([] {
        engine::readSerializedDictionary<int, int>(
            engine::parseJson(R"({"_serializedList":[{"Key":1,"Value":1},{"Key":1,"Value":1}]})"), "levels");
    });
    EXPECT_TRUE(contains(ints, "levels: key 1 occurs twice")) << ints;
    // Equal text and number are different keys.
    EXPECT_EQ(engine::readSerializedDictionaryEntries(
                  engine::parseJson(R"({"_serializedList":[{"Key":1,"Value":1},{"Key":"1","Value":1}]})"))
                  .size(),
              2u);
}

TEST(SerializedDictionary, WrongShapesFailClearly) {
    // The message is a fragment, not the whole text. The "d" in it is the name passed to the
    // reader, and entries are counted from zero, so the second one is entry 1.
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"([])", "d: expected an object, found array"},
        {R"({})", "d: missing member \"_serializedList\""},
        {R"({"_serializedList":{}})", "\"_serializedList\" must be an array, found object"},
        {R"({"_serializedList":[1]})", "d: entry 0: expected an object, found number"},
        {R"({"_serializedList":[{"Key":1,"Value":1},{"Value":2}]})", "d: entry 1: missing member \"Key\""},
        {R"({"_serializedList":[{"Key":1}]})", "d: entry 0: missing member \"Value\""},
        {R"({"_serializedList":[{"Key":"1","Value":1}]})",
         "d: entry 0 \"Key\": expected an integer, found string"},
        {R"({"_serializedList":[{"Key":1.5,"Value":1}]})",
         "d: entry 0 \"Key\": expected an integer, found number"},
        {R"({"_serializedList":[{"Key":4294967296,"Value":1}]})",
         "d: entry 0 \"Key\": integer 4294967296 is out"},
        {R"({"_serializedList":[{"Key":1,"Value":"x"}]})",
         "d: entry 0 \"Value\": expected an integer, found string"},
    };
    // Each text is itself valid JSON, so the failure comes from the dictionary reader and not from
    // parseJson. Among the keys, 4294967296 is 2 to the power of 32: cut to 32 bits it would
    // quietly become 0, so it has to be refused.
    for (const Case& c : cases) {
        const std::string message =
            errorOf([&] { engine::readSerializedDictionary<int, int>(engine::parseJson(c.json), "d"); });
        EXPECT_TRUE(contains(message, c.message)) << c.json << " -> " << message;
    }
    // A from_json of a value type that fails on nlohmann's side is reported as JsonError too.
    const std::string inner = errorOf([] {
        engine::readSerializedDictionary<std::string, std::vector<int>>(
            engine::parseJson(R"({"_serializedList":[{"Key":"a","Value":{"x":1}}]})"), "d");
    });
    EXPECT_TRUE(contains(inner, "d: entry 0 \"Value\": type must be array")) << inner;
}

// Conversions are strict where a value could change its meaning: a number is neither a bool nor a
// string. An integer read as a double is allowed, so 1 gives 1.0.
TEST(Json, JsonAsChecksIntegerRangesAndTypes) {
    EXPECT_EQ(engine::jsonAs<int>(Json(2147483647), "v"), 2147483647);
    // The smallest int is written as a difference because 2147483648 does not fit an int before
    // the minus sign is applied.
    EXPECT_EQ(engine::jsonAs<int>(Json(-2147483648LL), "v"), -2147483647 - 1);
    EXPECT_THROW(engine::jsonAs<int>(Json(2147483648LL), "v"), JsonError);
    // A plain cast would wrap -1 to the largest unsigned value, so the sign has to be checked
    // first.
    EXPECT_THROW(engine::jsonAs<unsigned>(Json(-1), "v"), JsonError);
    EXPECT_THROW(engine::jsonAs<bool>(Json(1), "v"), JsonError);
    EXPECT_THROW(engine::jsonAs<std::string>(Json(1), "v"), JsonError);
    EXPECT_EQ(engine::jsonAs<double>(Json(1), "v"), 1.0);
}

} // namespace
