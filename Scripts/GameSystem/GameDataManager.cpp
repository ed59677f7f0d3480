#include "Scripts/GameSystem/GameDataManager.h"

#include "Scripts/GameSystem/Events/FarmEventBus.h"
#include "Scripts/Utils/EncryptionUtility.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace GameSystem {

std::unique_ptr<GameDataManager> GameDataManager::m_instance;

GameDataManager& GameDataManager::getInstance() {
    if (!m_instance) {
        // A first-run handler that asks for the state would otherwise start construction after
        // construction until the stack runs out.
        static bool constructing = false;
        if (constructing) {
            throw std::logic_error(
                "GameDataManager was asked for while it is being made (from a first-run handler?)");
        }
        constructing = true;
        try {
            // Stored only once the construction (and with it the load) has succeeded.
            std::unique_ptr<GameDataManager> made(new GameDataManager());
            m_instance = std::move(made);
        } catch (...) {
            constructing = false;
            throw;
        }
        constructing = false;
    }
    return *m_instance;
}

void GameDataManager::discardInstance() {
    m_instance.reset();
}

GameDataManager::GameDataManager() {
    loadState();
}

std::string GameDataManager::saveFilePath() {
    return engine::paths::dataDir() + "/stats.dat";
}

void GameDataManager::saveState() {
    const std::string text = Utils::EncryptionUtility::encrypt(stats.toJsonText(), ENCRYPTION_KEY);
    const std::string path = saveFilePath();
    engine::files::writeAtomic(path, text);
    engine::log::info("Saved game progress stats to " + path);
}

std::optional<GameDataStructure> GameDataManager::readSaveFile(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        return std::nullopt;
    }
    if (ec) {
        throw engine::FileError("cannot read " + path + ": " + ec.message());
    }
    // readText refuses anything but a regular file (a folder in its place included), so such a
    // thing is never taken for "no save yet" and later replaced by a new game.
    const std::string plainText =
        Utils::EncryptionUtility::Decrypt(engine::files::readText(path), ENCRYPTION_KEY);
    return GameDataStructure::fromJsonText(plainText, path);
}

void GameDataManager::loadState() {
    const std::string path = saveFilePath();
    // What an interrupted save left behind; the save file itself is whole either way.
    engine::files::removeStaleTemporaries(path);
    std::optional<GameDataStructure> loaded = readSaveFile(path);
    if (!loaded) {
        engine::log::info("Save game state not found! Using defaults!");
        Events::FarmEventBus::getInstance().triggerFirstRun();
        return;
    }
    stats = std::move(*loaded);
}

} // namespace GameSystem
