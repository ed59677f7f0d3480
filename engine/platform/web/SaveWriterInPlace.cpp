#include "engine/platform/SaveWriter.h"

#include "engine/platform/Files.h"

#include <exception>
#include <utility>

// The browser's page runs on one thread, and a file write there goes to memory (IndexedDB takes
// it afterwards, off the page's thread): each write is done at once, in the order asked for, with
// the same outcomes and callbacks as the desktop's writer thread gives.
namespace engine {

SaveWriter& SaveWriter::instance() {
    static SaveWriter writer;
    return writer;
}

SaveWriter::SaveWriter()
    : wake_(std::make_unique<std::condition_variable>()),
      finished_(std::make_unique<std::condition_variable>()) {}

SaveWriter::~SaveWriter() = default;

// Neither a fork nor a writer thread: there is never a write in flight between two calls.
void SaveWriter::forgetThreadAfterFork() {
    busy_ = false;
}

void SaveWriter::run() {
    stopping_ = !busy_;
}

std::uint64_t SaveWriter::write(std::filesystem::path path, std::string data, Done done) {
    const std::uint64_t ticket = nextTicket_++;
    const Outcome outcome = writeNow(ticket, path, data);
    last_[outcome.path] = outcome;
    callBack(done, outcome);
    return ticket;
}

void SaveWriter::flush() {}

SaveWriter::Outcome SaveWriter::lastOutcome(const std::filesystem::path& path) const {
    return recordedOutcome(path);
}

std::vector<SaveWriter::Outcome> SaveWriter::failures() const {
    return recordedFailures();
}

} // namespace engine
