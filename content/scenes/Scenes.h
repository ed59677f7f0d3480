#pragma once

namespace engine {
class Scene;
} // namespace engine

// The scene builders, registered by registerContent() under the scenes' names.
namespace content {

void buildLevelScene(engine::Scene& scene);
void buildFarmScene(engine::Scene& scene);
// The terms of use with their links and the accept button; accepting goes to the farm.
void buildConsentScene(engine::Scene& scene);

} // namespace content
