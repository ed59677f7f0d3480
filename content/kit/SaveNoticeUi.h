#pragma once

#include "engine/core/Scene.h"

namespace content {

// Adds the save notice (Ui::SaveNotice) to the scene being built: a canvas of its own above the
// windows and the ad card, so a notice shows over whatever is on screen; it never takes a touch.
void addSaveNotice();

// The builder followed by addSaveNotice(), for registering every scene with its notice.
engine::SceneRegistry::Builder withSaveNotice(engine::SceneRegistry::Builder builder);

} // namespace content
