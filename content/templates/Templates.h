#pragma once

// The object templates of the game, registered by registerContent().
namespace content {

void registerEffectTemplates();
void registerAnimalTemplates();
void registerObstacleTemplates();
void registerHudTemplates();

} // namespace content
