#pragma once

#include "Scripts/Aspects/Aspect.h"
#include "Scripts/Aspects/IntAspect.h"
#include "Scripts/GameSystem/FarmConfig.h"

#include "engine/platform/Json.h"

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

namespace GameSystem {

// The whole persistent game state, written to the save file member by member in this order.
struct GameDataStructure {
    Aspects::IntAspect stars{0, 0, INT_MAX};
    Aspects::IntAspect eggs{100, 0, INT_MAX};
    Aspects::IntAspect coins{50, 0, INT_MAX};
    Aspects::Aspect<bool> termsOfUseAccepted{false};
    // Kept in the file; the name the game shows and sets is farmConfig.farmName.
    Aspects::Aspect<std::string> farmName{""};
    FarmConfig farmConfig;
    std::int32_t availableLevel = 0;
    std::int32_t adsWatched = 0;

    // The stored form: aspects restored as stored (no clamping, no notice), members missing
    // from `json` left at their defaults, unknown ones ignored. A wrong type, a name that occurs
    // twice in a dictionary or a farm name longer than the farm name prompt takes throws
    // engine::JsonError.
    static GameDataStructure fromJson(const engine::Json& json, std::string_view context = "game state");
    engine::Json toJson() const;

    // The text of the save file's plaintext: pretty-printed with four spaces, no final newline.
    std::string toJsonText() const;
    // Parses text that toJsonText wrote (or a hand-made equivalent); engine::JsonError otherwise.
    static GameDataStructure fromJsonText(std::string_view text, std::string_view source = "game state");
};

void to_json(engine::Json& json, const GameDataStructure& state);
void from_json(const engine::Json& json, GameDataStructure& state);

} // namespace GameSystem
