#pragma once

#include "engine/core/Component.h"

namespace engine {

// Cuts what its object and the object's children draw to its rectangle; what lies outside is
// neither drawn nor hit by taps. Masks inside masks cut to the overlap.
class RectMask : public Component {};

} // namespace engine
