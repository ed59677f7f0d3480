#include "Scripts/GameSystem/GameDataStructure.h"

#include "Scripts/Ui/Windows/FarmCreatePrompt.h"
#include "Scripts/Utils/JsonRead.h"

namespace GameSystem {

namespace {

// A farm's name comes from the first-visit prompt, which takes no more than its field holds. A
// longer one was not written by the game, and laying it out on the sign and the prompt would take
// the start minutes and gigabytes: refused like any other value the game could not have saved.
void checkFarmName(const std::string& name, const std::string& context) {
    constexpr int limit = Ui::Windows::FarmNamePrompt::NAME_LENGTH_LIMIT;
    // Counted as the field counts, in characters (the reader has made sure the text is UTF-8).
    std::size_t characters = 0;
    for (const unsigned char c : name) {
        characters += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    if (characters > static_cast<std::size_t>(limit)) {
        throw engine::JsonError(context + ": a farm name of " + std::to_string(characters) +
                                " characters, more than the " + std::to_string(limit) + " it may have");
    }
}

} // namespace

GameDataStructure GameDataStructure::fromJson(const engine::Json& json, std::string_view context) {
    GameDataStructure state;
    auto aspect = [&](const char* key, auto& target) {
        if (const engine::Json* member = Utils::optionalMember(json, key, context)) {
            Aspects::readAspect(*member, target, Utils::memberContext(context, key));
        }
    };
    aspect("stars", state.stars);
    aspect("eggs", state.eggs);
    aspect("coins", state.coins);
    aspect("termsOfUseAccepted", state.termsOfUseAccepted);
    aspect("farmName", state.farmName);
    if (const engine::Json* farm = Utils::optionalMember(json, "farmConfig", context)) {
        state.farmConfig = FarmConfig::fromJson(*farm, Utils::memberContext(context, "farmConfig"));
    }
    Utils::readMember(json, "availableLevel", context, state.availableLevel);
    if (state.availableLevel < 0) {
        // Levels count from 0 and only go up: no play leads below it, so the file was altered.
        throw engine::JsonError(Utils::memberContext(context, "availableLevel") + ": " +
                                std::to_string(state.availableLevel) + " is not a level (levels start at 0)");
    }
    Utils::readMember(json, "adsWatched", context, state.adsWatched);
    checkFarmName(state.farmName.value(), Utils::memberContext(context, "farmName.m_value"));
    checkFarmName(state.farmName.defaultValue(), Utils::memberContext(context, "farmName.m_defaultValue"));
    checkFarmName(state.farmConfig.farmName, Utils::memberContext(context, "farmConfig.farmName"));
    return state;
}

engine::Json GameDataStructure::toJson() const {
    engine::Json json = engine::Json::object();
    json["stars"] = stars;
    json["eggs"] = eggs;
    json["coins"] = coins;
    json["termsOfUseAccepted"] = termsOfUseAccepted;
    json["farmName"] = farmName;
    json["farmConfig"] = farmConfig;
    json["availableLevel"] = availableLevel;
    json["adsWatched"] = adsWatched;
    return json;
}

std::string GameDataStructure::toJsonText() const {
    // Text that is not valid UTF-8 (a farm name typed on a broken keyboard layout, say) is saved
    // with replacement characters rather than failing the save and losing the progress.
    return toJson().dump(4, ' ', false, engine::Json::error_handler_t::replace);
}

GameDataStructure GameDataStructure::fromJsonText(std::string_view text, std::string_view source) {
    return fromJson(engine::parseJson(text, source), source);
}

void to_json(engine::Json& json, const GameDataStructure& state) {
    json = state.toJson();
}

void from_json(const engine::Json& json, GameDataStructure& state) {
    state = GameDataStructure::fromJson(json);
}

} // namespace GameSystem
