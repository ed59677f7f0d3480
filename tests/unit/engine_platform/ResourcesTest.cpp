/*
 * Checks how a resource name becomes a file below the assets folder, which is static state set
 * with setAssetsDir. Names are tried with a list of extensions in order, and the first regular
 * file wins. A missing resource and a forbidden name are kept apart: the first may be an empty
 * result, the second throws from each of the lookup calls. The last test covers finding the assets
 * of an installed program from the path of its executable.
 */
#include "engine/platform/Resources.h"

#include "tests/support/TestDir.h"

#include <gtest/gtest.h>

using engine::ResourceError;
using engine::Resources;
using testing_support::TestDir;

namespace {

// Works from the destructor so that a failed ASSERT or an exception cannot leave the assets folder
// pointing into a deleted test directory.
struct AssetsReset {
    ~AssetsReset() { Resources::setAssetsDir(""); }
};

TEST(Resources, FindsTextByPathTryingExtensionsInOrder) {
    AssetsReset reset;
    TestDir dir;
    std::filesystem::create_directories(dir.path() / "assets/LevelConfigs");
    testing_support::writeAll(dir.path() / "assets/LevelConfigs/levels.json", "json");
    testing_support::writeAll(dir.path() / "assets/LevelConfigs/levels.txt", "txt");
    testing_support::writeAll(dir.path() / "assets/LevelConfigs/notes.txt", "notes");
    testing_support::writeAll(dir.path() / "assets/LevelConfigs/plain", "plain");
    std::filesystem::create_directories(dir.path() / "assets/Folder.json"); // a directory is no resource
    testing_support::writeAll(dir.path() / "assets/Folder.txt", "folder text");
    // Both relative names in the loop below lead to this existing file, so they must be refused
    // for leaving the assets folder and not because nothing is there.
    testing_support::writeAll(dir.path() / "secret.json", "outside");
    Resources::setAssetsDir(dir.file("assets"));

    // The .json file wins over levels.txt. A name that carries its extension, like levels.txt
    // below, is found as it stands, and Folder passes over the directory Folder.json to reach
    // Folder.txt.
    EXPECT_EQ(Resources::loadText("LevelConfigs/levels"), "json");
    EXPECT_EQ(Resources::loadText("LevelConfigs/notes"), "notes");
    EXPECT_EQ(Resources::loadText("LevelConfigs/plain"), "plain");
    EXPECT_EQ(Resources::loadText("LevelConfigs/levels.txt"), "txt");
    EXPECT_EQ(Resources::loadText("Folder"), "folder text");

    EXPECT_FALSE(Resources::tryLoadText("LevelConfigs/missing").has_value());
    try {
        Resources::loadText("LevelConfigs/missing");
        // Reached only when loadText returns for a missing file, which would otherwise pass
        // unnoticed.
        FAIL();
    } catch (const ResourceError& e) {
        EXPECT_NE(std::string(e.what()).find("\"LevelConfigs/missing\" not found in " + dir.file("assets")),
                  std::string::npos)
            << e.what();
    }
    // Other kinds of resource, with their own extensions.
    EXPECT_EQ(Resources::findFile("LevelConfigs/levels", {".txt", ".json"}),
              dir.path() / "assets/LevelConfigs/levels.txt");
    EXPECT_EQ(Resources::findFile("LevelConfigs/plain", {".wav", ""}),
              dir.path() / "assets/LevelConfigs/plain");
    EXPECT_EQ(Resources::findFile("LevelConfigs/levels", {".wav"}), std::nullopt);
    for (const char* escaping : {"../secret", "LevelConfigs/../../secret", "/etc/hostname", ""}) {
        EXPECT_THROW(Resources::loadText(escaping), ResourceError) << escaping;
        // tryLoadText is lenient about missing files only. A forbidden name throws here as well.
        EXPECT_THROW(Resources::tryLoadText(escaping), ResourceError) << escaping;
        EXPECT_THROW(Resources::findFile(escaping, {".json", ""}), ResourceError) << escaping;
    }
}

TEST(Resources, DefaultsToThePackagedAssets) {
    AssetsReset reset;
    Resources::setAssetsDir("");
    // Compared as paths, element by element, so a doubled separator makes no difference.
    EXPECT_EQ(std::filesystem::path(Resources::assetsDir()),
              std::filesystem::path(BARNFLING_SOURCE_DIR) / "content/assets");
}

} // namespace

namespace {

// An installed program finds its share folder from wherever the installation lives; one without
// it (run from a build tree) gets nothing and keeps the built-in default.
TEST(Resources, AnInstalledProgramsShareFolderIsFoundBesideItsBinFolder) {
    TestDir dir;
    std::filesystem::create_directories(dir.path() / "opt/game/bin");
    std::filesystem::create_directories(dir.path() / "opt/game/share/game/LevelConfigs");
    std::filesystem::create_directories(dir.path() / "build");
    // No file is created at bin/game, so the search works from the path alone: up from bin to
    // opt/game, then down to share/game.
    const auto found = Resources::installedAssetsDir("game", dir.path() / "opt/game/bin/game");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(std::filesystem::path(*found), (dir.path() / "opt/game/share/game").lexically_normal());
    EXPECT_FALSE(Resources::installedAssetsDir("game", dir.path() / "build/game").has_value());
    // The program name picks the folder below share, and there is no share/other.
    EXPECT_FALSE(Resources::installedAssetsDir("other", dir.path() / "opt/game/bin/game").has_value());
    EXPECT_FALSE(Resources::installedAssetsDir("", dir.path() / "opt/game/bin/game").has_value());
}

} // namespace
