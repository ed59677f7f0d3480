#include "Scripts/GameSystem/GameDataManager.h"

#include "Scripts/GameSystem/Events/FarmEventBus.h"
#include "Scripts/Utils/EncryptionUtility.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/SaveWriter.h"
#include "engine/services/MainThreadTasks.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace GameSystem {

std::unique_ptr<GameDataManager> GameDataManager::m_instance;

namespace {

std::uint64_t& generations() {
    static std::uint64_t count = 0;
    return count;
}

} // namespace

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
    // The next instance loads what this one saved.
    engine::SaveWriter::instance().flush();
    m_instance.reset();
}

GameDataManager::GameDataManager() : generation_(++generations()) {
    loadState();
}

std::string GameDataManager::saveFilePath() {
    return engine::paths::dataDir() + "/stats.dat";
}

void GameDataManager::saveState() {
    std::string text = Utils::EncryptionUtility::encrypt(stats.toJsonText(), ENCRYPTION_KEY);
    const std::string path = saveFilePath();
    // The outcome comes back through the main-thread queue, for the instance that saved.
    engine::MainThreadTasks::instance().acceptFromOtherThreads();
    const std::uint64_t generation = generation_;
    lastTicket_ = engine::SaveWriter::instance().write(
        path, std::move(text), [generation](const engine::SaveWriter::Outcome& outcome) {
            const std::string reason = outcome.ok ? std::string() : engine::files::plainReason(outcome.code);
            engine::MainThreadTasks::instance().postFromAnyThread(
                [generation, ok = outcome.ok, ticket = outcome.ticket, reason, message = outcome.message] {
                    if (m_instance && m_instance->generation_ == generation) {
                        m_instance->processSaveOutcome(ok, ticket, reason, message);
                    }
                });
        });
    // Written when the state is handed to the writer, so the log reads the same on every run
    // whatever the disk's speed; a write that then fails logs an error of its own.
    engine::log::info("Saved game progress stats to " + path);
}

bool GameDataManager::finishSaving() {
    engine::SaveWriter& writer = engine::SaveWriter::instance();
    writer.flush();
    const engine::SaveWriter::Outcome outcome = writer.lastOutcome(saveFilePath());
    if (outcome.ticket != 0) {
        processSaveOutcome(outcome.ok, outcome.ticket,
                           outcome.ok ? std::string() : engine::files::plainReason(outcome.code),
                           outcome.message);
    }
    return lastTicket_ == 0 || (outcome.ok && outcome.ticket >= lastTicket_);
}

void GameDataManager::processSaveOutcome(bool ok, std::uint64_t ticket, const std::string& reason,
                                         const std::string& message) {
    // finishSaving may have taken an outcome in before its queued task comes; older ones are
    // stale once a newer save has finished.
    if (ticket <= lastOutcome_) {
        return;
    }
    lastOutcome_ = ticket;
    if (!ok) {
        engine::log::error("Cannot save game progress stats (" + reason + "): " + message);
    }
    const std::string problem = ok ? std::string() : reason;
    if (saveProblem.value() != problem) {
        saveProblem.setValue(problem);
    }
}

std::optional<std::string> GameDataManager::readEncryptedFile(const std::string& path) {
    // What was saved last, not what happened to be on disk while it was being written.
    engine::SaveWriter::instance().flush();
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        return std::nullopt;
    }
    if (ec) {
        throw engine::FileError("cannot read " + path + ": " + ec.message());
    }
    // readText refuses anything but a regular file (a folder in its place included), so such a
    // thing is never taken for "no file yet" and later replaced by a new one.
    return Utils::EncryptionUtility::Decrypt(engine::files::readText(path), ENCRYPTION_KEY);
}

std::optional<GameDataStructure> GameDataManager::readSaveFile(const std::string& path) {
    const std::optional<std::string> plainText = readEncryptedFile(path);
    if (!plainText) {
        return std::nullopt;
    }
    return GameDataStructure::fromJsonText(*plainText, path);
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
