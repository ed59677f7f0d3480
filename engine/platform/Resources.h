#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// A packaged resource that is not there (or a path that may not name one).
class ResourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Packaged text resources, addressed like the editor's resource folder: a relative path without
// extension ("LevelConfigs/levels"), looked up below the assets directory as <path>.json, then
// <path>.txt, then <path> as given.
class Resources {
public:
    // The text of the first candidate file. Throws ResourceError naming the path and the assets
    // directory when none exists; FileError when one exists but cannot be read.
    static std::string loadText(std::string_view path);
    // The same, but std::nullopt when no candidate exists (for callers that log and go on).
    static std::optional<std::string> tryLoadText(std::string_view path);

    // The first <path><extension> below the assets directory that is a file, trying the extensions
    // in order ("" for the path as given); std::nullopt when none is. For resources that are not
    // text (sounds, images), so that they get the same path checks.
    static std::optional<std::filesystem::path> findFile(std::string_view path,
                                                         std::initializer_list<std::string_view> extensions);

    // All three throw ResourceError for a path that could leave the assets directory (absolute, or
    // with a ".." part) or is empty; no file is looked at then.

    // ENGINE_ASSETS_DIR (the source tree's content/assets), or the installed folder (below),
    // unless set (--assets); an empty text returns to that default.
    static std::string assetsDir();
    static void setAssetsDir(const std::string& dir);

    // An installed program keeps its resources in ../share/<name> beside its program folder
    // (bin/, games/), wherever the installation lives; `name` may have folders ("games/x").
    // installedAssetsDir gives that folder for the program at `program` when it exists; useInstalledAssets
    // makes it the default for the running program (--assets still wins) and says whether it found one. A
    // program run from its build tree has none and keeps ENGINE_ASSETS_DIR.
    static std::optional<std::string> installedAssetsDir(std::string_view name,
                                                         const std::filesystem::path& program);
    static bool useInstalledAssets(std::string_view name);
};

} // namespace engine
