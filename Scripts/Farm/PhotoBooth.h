#pragma once

#include "Scripts/GameSystem/SingletonSceneInstance.h"

namespace Farm {

// Declared with the farm, on an object with a 3D preview widget; it has no behaviour and nothing
// uses it.
class PhotoBooth : public GameSystem::SingletonSceneInstance<PhotoBooth> {};

} // namespace Farm
