#include "engine/platform/SaveWriter.h"

#include "engine/platform/Files.h"

#include <exception>

// What a write comes to and how it is kept, the same whichever thread does the writing.
namespace engine {

SaveWriter::Outcome SaveWriter::writeNow(std::uint64_t ticket, const std::filesystem::path& path,
                                         const std::string& data) {
    Outcome outcome;
    outcome.ticket = ticket;
    outcome.path = path;
    try {
        files::writeAtomic(path, data);
    } catch (const FileError& e) {
        outcome.ok = false;
        outcome.code = e.code();
        outcome.message = e.what();
    } catch (const std::exception& e) {
        outcome.ok = false;
        outcome.code = std::make_error_code(std::errc::io_error);
        outcome.message = e.what();
    }
    return outcome;
}

void SaveWriter::callBack(const Done& done, const Outcome& outcome) {
    if (!done) {
        return;
    }
    try {
        done(outcome);
    } catch (...) {
        // A callback's failure is its own; the writes go on.
    }
}

SaveWriter::Outcome SaveWriter::recordedOutcome(const std::filesystem::path& path) const {
    const auto it = last_.find(path);
    return it == last_.end() ? Outcome{0, path, true, {}, {}} : it->second;
}

std::vector<SaveWriter::Outcome> SaveWriter::recordedFailures() const {
    std::vector<Outcome> failed;
    for (const auto& [path, outcome] : last_) {
        if (!outcome.ok) {
            failed.push_back(outcome);
        }
    }
    return failed;
}

} // namespace engine
