// libFuzzer target: see fuzz::feedReplay.
#include "fuzz/FuzzEntries.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Passes libFuzzer's bytes to feedReplay as an uncopied view; an exception escaping it ends the
// process as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::feedReplay(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
