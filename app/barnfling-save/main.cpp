// barnfling-save: reads and writes the game's encrypted save file ("stats.dat").
//
//   barnfling-save dump FILE          prints the decrypted game state (JSON)
//   barnfling-save encode [FILE|-]    reads a game-state JSON (standard input by default) and
//                                     writes the save file's text to standard output
//
// A damaged input gives one line on standard error saying what is wrong, and exit code 1; a
// wrong command line gives exit code 2. Nothing is ever written to the input file.
#include "GameStateCheck.h"
#include "app/CliHelp.h"

#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/GameSystem/GameDataStructure.h"
#include "Scripts/Utils/EncryptionUtility.h"

#include "engine/app/AppRunner.h"
#include "engine/platform/Crypto.h"
#include "engine/platform/Files.h"
#include "engine/platform/Json.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

using barnfling_save::Problem;
using barnfling_save::Strictness;

// One line on standard error and exit code 1.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string readInput(const std::string& file) {
    if (file == "-") {
        std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
        if (std::cin.bad()) {
            throw Failure("standard input: cannot read");
        }
        return text;
    }
    try {
        return engine::files::readText(file);
    } catch (const engine::FileError& e) {
        throw Failure(e.what());
    }
}

// The engine's messages may start with what this line says already.
std::string withoutPrefix(std::string message, std::string_view prefix) {
    if (message.starts_with(prefix)) {
        message.erase(0, prefix.size());
    }
    return message;
}

std::string withoutSource(const std::string& message, std::string_view source) {
    return withoutPrefix(message, std::string(source) + ": ");
}

// The JSON text as a game state, checked as the game would read it (or stricter for encode).
GameSystem::GameDataStructure readGameState(const std::string& name, const std::string& text,
                                            Strictness strictness) {
    constexpr std::string_view source = "JSON";
    engine::Json document;
    try {
        document = engine::parseJson(text, source, false);
    } catch (const engine::JsonError& e) {
        throw Failure(name + ": not JSON: " + withoutSource(e.what(), source));
    }
    try {
        engine::parseJson(text, source, true);
    } catch (const engine::JsonError& e) {
        throw Failure(name + ": repeated key: " + withoutSource(e.what(), source));
    }
    if (auto problem = barnfling_save::checkGameState(document, strictness)) {
        const char* what = problem->kind == Problem::Kind::RepeatedKey ? "" : "not a game state: ";
        throw Failure(name + ": " + what + problem->message);
    }
    try {
        return GameSystem::GameDataStructure::fromJson(document);
    } catch (const engine::JsonError& e) {
        throw Failure(name + ": not a game state: " + e.what());
    }
}

void writeOut(const std::string& text) {
    std::cout << text;
    std::cout.flush();
    if (!std::cout) {
        throw Failure("standard output: cannot write");
    }
}

void dump(const std::string& file) {
    const std::string text = readInput(file);
    try {
        engine::crypto::base64Decode(text);
    } catch (const engine::CryptoError& e) {
        throw Failure(file + ": not Base64: " + withoutPrefix(e.what(), "invalid Base64 text: "));
    }
    std::string plain;
    try {
        plain = Utils::EncryptionUtility::Decrypt(text, GameSystem::GameDataManager::ENCRYPTION_KEY);
    } catch (const engine::CryptoError& e) {
        throw Failure(file + ": cannot decrypt: " + withoutPrefix(e.what(), "cannot decrypt: "));
    }
    readGameState(file, plain, Strictness::Loadable);
    writeOut(plain.ends_with('\n') ? plain : plain + "\n");
}

void encode(const std::string& file) {
    const std::string name = file == "-" ? "standard input" : file;
    const GameSystem::GameDataStructure state = readGameState(name, readInput(file), Strictness::Complete);
    writeOut(
        Utils::EncryptionUtility::encrypt(state.toJsonText(), GameSystem::GameDataManager::ENCRYPTION_KEY));
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Reads and writes Barnfling's encrypted save file (stats.dat).", "barnfling-save"};
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("barnfling-save ") + BARNFLING_VERSION);
    std::string dumpFile;
    CLI::App* dumpCommand = app.add_subcommand("dump", "Print the decrypted game state of a save file");
    dumpCommand->add_option("FILE", dumpFile, "The save file")->required();
    std::string encodeFile = "-";
    CLI::App* encodeCommand =
        app.add_subcommand("encode", "Write the save-file text of a game-state JSON to standard output");
    encodeCommand->add_option("FILE", encodeFile, "The game-state JSON, or - for standard input (default)");
    cli_help::fitHelp(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) { // --help, --version
            return app.exit(e);
        }
        std::fprintf(stderr, "barnfling-save: %s (see --help)\n", engine::oneLine(e.what()).c_str());
        return 2;
    }

    try {
        if (dumpCommand->parsed()) {
            dump(dumpFile);
        } else if (encodeCommand->parsed()) {
            encode(encodeFile);
        }
    } catch (const Failure& e) {
        std::fprintf(stderr, "barnfling-save: %s\n", engine::oneLine(e.what()).c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "barnfling-save: %s\n", engine::oneLine(e.what()).c_str());
        return 1;
    }
    return 0;
}
