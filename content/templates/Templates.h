#pragma once

#include <string>
#include <string_view>

// The object templates of the game, registered by registerContent().
namespace content {

void registerEffectTemplates();
void registerAnimalTemplates();
void registerObstacleTemplates();
void registerHudTemplates();
// The farm's items under farmItemTemplatePath(name) and the effect they appear with.
void registerFarmItemTemplates();
void registerFarmEffectTemplates();
std::string farmItemTemplatePath(std::string_view itemName);

} // namespace content
