#pragma once

// What the game and its tools share on their command lines: help text that fits an 80-column
// terminal, and output paths checked before any work is done.

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace cli_help {

constexpr std::size_t COLUMNS = 80;
// Where the descriptions start; a longer option name puts its description on the next line.
constexpr std::size_t NAME_COLUMN = 28;

// `word` cut into pieces of at most `width` characters, after a '/' where it can be (a path, such
// as a default folder inside a deep checkout), else anywhere.
inline std::vector<std::string> cutWord(const std::string& word, std::size_t width) {
    std::vector<std::string> pieces;
    std::size_t i = 0;
    while (word.size() - i > width) {
        std::size_t cut = word.rfind('/', i + width - 1);
        cut = cut == std::string::npos || cut < i ? i + width : cut + 1;
        pieces.push_back(word.substr(i, cut - i));
        i = cut;
    }
    pieces.push_back(word.substr(i));
    return pieces;
}

// `text` broken at spaces into lines of at most `width` characters; a longer word is cut.
inline std::string wrap(const std::string& text, std::size_t width) {
    std::string out;
    std::size_t line = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t end = std::min(text.find(' ', i), text.size());
        const std::string word = text.substr(i, end - i);
        i = end + 1;
        if (word.empty()) {
            continue;
        }
        const std::vector<std::string> pieces = cutWord(word, width);
        for (std::size_t p = 0; p < pieces.size(); ++p) {
            const std::string& piece = pieces[p];
            if (line > 0 && (p > 0 || line + 1 + piece.size() > width)) {
                out += '\n';
                line = 0;
            } else if (line > 0) {
                out += ' ';
                ++line;
            }
            out += piece;
            line += piece.size();
        }
    }
    return out;
}

// Every option's and subcommand's description wrapped so that `--help` stays within COLUMNS.
// Called once all options are added.
inline void fitHelp(CLI::App& app) {
    app.get_formatter()->column_width(NAME_COLUMN);
    for (CLI::Option* option : app.get_options()) {
        option->description(wrap(option->get_description(), COLUMNS - NAME_COLUMN));
    }
    for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) {
        sub->description(wrap(sub->get_description(), COLUMNS - NAME_COLUMN));
        fitHelp(*sub);
    }
}

// A seed is a whole number that fits 64 bits, written out: CLI11 alone would wrap -1 and take
// 1e23 or 2^64 as the largest seed, so that three different asks give one run.
inline CLI::Validator seedRange() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            std::uint64_t value = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
                return "expected a whole number from 0 to 18446744073709551615, got \"" + text + "\"";
            }
            return {};
        },
        "");
}

// Why a file cannot be written at `path` (it is a folder, its folder is missing or not
// writable); nothing when it can, or for "-" (standard output).
inline std::optional<std::string> unwritableFile(const std::string& path) {
    namespace fs = std::filesystem;
    if (path == "-") {
        return std::nullopt;
    }
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        return "cannot write " + path + ": not a file name (it is a folder)";
    }
    if (fs::exists(path, ec)) {
        if (::access(path.c_str(), W_OK) != 0) {
            return "cannot write " + path + ": " + std::strerror(errno);
        }
        return std::nullopt;
    }
    const fs::path parent =
        fs::path(path).parent_path().empty() ? fs::path(".") : fs::path(path).parent_path();
    if (!fs::is_directory(parent, ec)) {
        return "cannot write " + path + ": no folder " + parent.string();
    }
    if (::access(parent.c_str(), W_OK | X_OK) != 0) {
        return "cannot write " + path + ": " + parent.string() + ": " + std::strerror(errno);
    }
    return std::nullopt;
}

// The same for a folder that will be made if it is not there: its nearest existing ancestor must
// be a writable folder.
inline std::optional<std::string> unwritableFolder(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path at = fs::absolute(dir, ec);
    while (!at.empty() && !fs::exists(at, ec)) {
        at = at.parent_path();
    }
    if (!fs::is_directory(at, ec)) {
        return "cannot write into " + dir + ": " + at.string() + " is not a folder";
    }
    if (::access(at.c_str(), W_OK | X_OK) != 0) {
        return "cannot write into " + dir + ": " + at.string() + ": " + std::strerror(errno);
    }
    return std::nullopt;
}

} // namespace cli_help
