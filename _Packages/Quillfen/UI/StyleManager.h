#pragma once

namespace Quillfen::UI {

// Kept for the package's layout; it has no fields and no behaviour, and nothing uses it.
class StyleManager {};

} // namespace Quillfen::UI
