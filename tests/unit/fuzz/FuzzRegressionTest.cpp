// Every input of the fuzz targets' seed corpora and every input that ever crashed a target, fed
// again through the targets' own entry functions in every build, plus inputs too large to keep as
// files. An entry function throws or crashes exactly where the fuzzer would report a fault.
#include "fuzz/FuzzEntries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Target {
    const char* name;
    std::function<void(std::string_view)> feed;
};

const std::vector<Target>& targets() {
    static const std::vector<Target> all{
        {"save", fuzz::feedSave},         {"levels", fuzz::feedLevels}, {"script", fuzz::feedScript},
        {"settings", fuzz::feedSettings}, {"replay", fuzz::feedReplay},
    };
    return all;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void feedChecked(const Target& target, std::string_view input, const std::string& name) {
    try {
        target.feed(input);
    } catch (const fuzz::PropertyBroken& broken) {
        ADD_FAILURE() << target.name << " " << name << ": " << broken.what;
    } catch (const std::exception& e) {
        ADD_FAILURE() << target.name << " " << name << ": unexpected exception: " << e.what();
    }
}

TEST(FuzzRegression, EverySeedAndEveryFormerCrashIsHandled) {
    int fed = 0;
    for (const Target& target : targets()) {
        for (const char* folder : {"corpus", "crashes"}) {
            const fs::path dir = fs::path(BARNFLING_SOURCE_DIR) / "fuzz" / folder / target.name;
            ASSERT_TRUE(fs::is_directory(dir)) << dir;
            for (const auto& entry : fs::directory_iterator(dir)) {
                if (!entry.is_regular_file() || entry.path().filename() == "README") {
                    continue;
                }
                feedChecked(target, readAll(entry.path()), entry.path().filename().string());
                ++fed;
            }
        }
    }
    // The seeds alone are more than a dozen; none missing means the folders were found.
    EXPECT_GE(fed, 12);
}

// Nesting far past the parser's limit, as an attacker would write it: each reader refuses it
// before any recursion could run out of stack.
TEST(FuzzRegression, HundredThousandDeepNestingIsRefusedByEveryReader) {
    const std::size_t depth = 100000;
    const std::string arrays = std::string(depth, '[') + std::string(depth, ']');
    std::string objects;
    for (std::size_t i = 0; i < depth; ++i) {
        objects += "{\"a\":";
    }
    objects += "0" + std::string(depth, '}');
    for (const Target& target : targets()) {
        feedChecked(target, arrays, "deep arrays");
        feedChecked(target, objects, "deep objects");
    }
}

} // namespace
