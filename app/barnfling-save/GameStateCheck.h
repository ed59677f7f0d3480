#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace barnfling_save {

enum class Strictness {
    // What the game itself would load: members may be missing or unknown.
    Loadable,
    // What the game writes: every member, nothing else.
    Complete,
};

struct Problem {
    enum class Kind { NotJson, RepeatedKey, NotGameState } kind;
    std::string message;
};

// Checks the shape of a game state: members and their types, and that no section or item
// name occurs twice in a dictionary.
std::optional<Problem> checkGameState(const nlohmann::ordered_json& document, Strictness strictness);

} // namespace barnfling_save
