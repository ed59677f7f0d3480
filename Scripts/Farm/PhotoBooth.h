#pragma once

#include "Scripts/GameSystem/SingletonSceneInstance.h"

namespace Farm {

// The farm's one picture stand; its object carries the 3D preview widget it films with.
class PhotoBooth : public GameSystem::SingletonSceneInstance<PhotoBooth> {};

} // namespace Farm
