#include "Scripts/GameSystem/GameDataStructure.h"

#include "Scripts/Utils/JsonRead.h"

namespace GameSystem {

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
    Utils::readMember(json, "adsWatched", context, state.adsWatched);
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
