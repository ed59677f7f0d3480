#pragma once

#include <string_view>

// The entry functions of the fuzz targets, one per reader of outside input. Each feeds one input
// through the same path the game or tool takes and checks what must hold for any input: a refusal
// is one of the reader's documented errors, and what is accepted comes back unchanged after a
// write and a second read. Anything else (a crash, an undocumented exception, a changed round
// trip) escapes, so that the fuzzer reports it; the regression test feeds every input that ever
// did so through the same functions.
namespace fuzz {

// The input as the save file's text (Base64 of AES), and its encryption as a well-formed save
// file whose plaintext is the input, both through the loader to a game state.
void feedSave(std::string_view input);
// The input as a level configuration, read and then checked as barnfling-levels does.
void feedLevels(std::string_view input);
// The input as a --script file.
void feedScript(std::string_view input);
// The input as the settings store's file, loaded, read, changed and flushed.
void feedSettings(std::string_view input);
// The input as a --replay file of the build named REPLAY_BUILD, read as the runner reads it.
void feedReplay(std::string_view input);
inline constexpr const char* REPLAY_BUILD = "fuzz";

// Thrown when an accepted input breaks a property (a round trip that changes it).
struct PropertyBroken {
    const char* what;
};

} // namespace fuzz
