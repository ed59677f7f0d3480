/*
 * Answers each request with an empty optional and shows no dialog itself.
 */
#include "app/barnfling/MessageBox.h"

std::optional<bool> askInPlatformDialog(const std::string&, const std::string&) {
    return std::nullopt;
}
