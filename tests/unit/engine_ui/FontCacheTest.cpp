// The fonts opened per pixel size: a window resized through many sizes keeps a bounded number of
// them (each holds its file open and its glyph caches), the ones in use staying open.
#include "engine/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

int openDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++n;
    }
    return n;
}

TEST(Fonts, ThreeHundredSizesKeepABoundedNumberOpenAndTheOneInUseStays) {
    if (!engine::fonts::available()) {
        GTEST_SKIP() << "no DejaVu Sans here (scripts/setup.sh installs fonts-dejavu-core)";
    }
    constexpr int IN_USE = 40;
    const float widthInUse = engine::fonts::width("Sunny Acres", IN_USE, false);
    _TTF_Font* const inUse = engine::fonts::get(IN_USE, false);
    ASSERT_NE(inUse, nullptr);
    const float widthOfTen = engine::fonts::width("Sunny Acres", 10, false);
    const int before = openDescriptors();

    for (int px = 10; px < 310; ++px) {
        ASSERT_NE(engine::fonts::get(px, px % 2 == 0), nullptr) << px;
        // The label's own size is asked for between the new ones, as each resized frame does.
        EXPECT_EQ(engine::fonts::get(IN_USE, false), inUse) << "the size in use was closed at " << px;
    }
    EXPECT_LE(engine::fonts::openCount(), engine::fonts::MAX_OPEN_FONTS);
    EXPECT_LE(openDescriptors() - before, static_cast<int>(engine::fonts::MAX_OPEN_FONTS));
    EXPECT_EQ(engine::fonts::width("Sunny Acres", IN_USE, false), widthInUse);
    // A size closed long ago opens again and measures as it did.
    EXPECT_EQ(engine::fonts::width("Sunny Acres", 10, false), widthOfTen);
}

} // namespace
