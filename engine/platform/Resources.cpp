/*
 * Finds and reads packaged text and other resources below one assets directory. A lookup checks
 * the relative path, joins it to the directory in force and takes the first extension that names a
 * file; the text loaders build on that search. The directory comes from two static strings, an
 * explicit override and then an installed folder, with a build-time value or "assets" behind them,
 * and is worked out afresh for each lookup.
 */
#include "engine/platform/Resources.h"

#include "engine/platform/Files.h"
#include "engine/platform/Json.h"

#include <filesystem>

namespace engine {
namespace {

std::string& assetsOverride() {
    static std::string dir;
    return dir;
}

// The default when no folder is given: an installed program's share folder, else the build's.
std::string& assetsDefault() {
    static std::string dir;
    return dir;
}

void checkPath(std::string_view path) {
    const auto refuse = [&](const char* why) {
        throw ResourceError("invalid resource path \"" + std::string(path) + "\": " + why);
    };
    if (path.empty()) {
        refuse("empty");
    }
    // System calls end a path at the first NUL, so the file opened would not be the one named
    // here.
    if (path.find('\0') != std::string_view::npos) {
        refuse("contains a NUL character");
    }
    const std::filesystem::path p(path);
    // On Windows a path such as "/x" has no drive and is not absolute to std::filesystem, hence
    // the second test.
    if (p.is_absolute() || path.front() == '/') {
        refuse("absolute paths are not resources");
    }
    // Compares whole parts, so "a..b/c" passes, while "a/../b" is refused even though it would
    // stay inside.
    for (const auto& part : p) {
        if (part == "..") {
            refuse("\"..\" would leave the assets directory");
        }
    }
}

} // namespace

std::string Resources::assetsDir() {
    if (!assetsOverride().empty()) {
        return assetsOverride();
    }
    if (!assetsDefault().empty()) {
        return assetsDefault();
    }
#ifdef ENGINE_ASSETS_DIR
    return ENGINE_ASSETS_DIR;
#else
    return "assets";
#endif
}

std::optional<std::string> Resources::installedAssetsDir(std::string_view name,
                                                         const std::filesystem::path& program) {
    if (name.empty() || program.empty()) {
        return std::nullopt;
    }
    // For the program /opt/demo/bin/game and the name "games/x" this gives
    // /opt/demo/share/games/x.
    const std::filesystem::path dir =
        (program.parent_path() / ".." / "share" / std::filesystem::path(name)).lexically_normal();
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        return std::nullopt;
    }
    return dir.string();
}

bool Resources::useInstalledAssets(std::string_view name) {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without a readable /proc/self/exe link the default stays as it was.
    if (ec) {
        return false;
    }
    const std::optional<std::string> dir = installedAssetsDir(name, program);
    if (!dir) {
        return false;
    }
    assetsDefault() = *dir;
    return true;
}

void Resources::setAssetsDir(const std::string& dir) {
    // Made absolute now, so that a later change of working directory does not move the assets.
    assetsOverride() =
        dir.empty() ? std::string() : std::filesystem::absolute(dir).lexically_normal().string();
}

std::optional<std::filesystem::path> Resources::findFile(std::string_view path,
                                                         std::initializer_list<std::string_view> extensions) {
    checkPath(path);
    const std::filesystem::path base = std::filesystem::path(assetsDir()) / std::filesystem::path(path);
    for (std::string_view extension : extensions) {
        std::filesystem::path candidate = base;
        // Appends rather than replaces: "v1.2" becomes "v1.2.json", where replace_extension would
        // drop the ".2".
        candidate += extension;
        if (files::exists(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

// Only a missing file gives std::nullopt; a path that checkPath refuses still throws.
std::optional<std::string> Resources::tryLoadText(std::string_view path) {
    if (auto file = findFile(path, {".json", ".txt", ""})) {
        // Text resources are JSON or short texts; one past the JSON limit could not be used anyway.
        return files::readText(*file, MAX_JSON_TEXT_SIZE);
    }
    return std::nullopt;
}

std::string Resources::loadText(std::string_view path) {
    if (auto text = tryLoadText(path)) {
        return std::move(*text);
    }
    throw ResourceError("resource \"" + std::string(path) + "\" not found in " + assetsDir() +
                        " (tried .json, .txt and no extension)");
}

} // namespace engine
