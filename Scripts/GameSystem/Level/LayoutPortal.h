#pragma once

#include "engine/platform/Json.h"

#include <cstdint>
#include <string_view>

namespace GameSystem::Level {

// The ids a placed portal gets; zeros for an obstacle that is no portal.
struct LayoutPortal {
    std::int32_t portalId = 0;
    std::int32_t linkedPortalId = 0;

    engine::Json toJson() const;
    static LayoutPortal fromJson(const engine::Json& json, std::string_view context = "layoutPortal");

    bool operator==(const LayoutPortal&) const = default;
};

} // namespace GameSystem::Level
