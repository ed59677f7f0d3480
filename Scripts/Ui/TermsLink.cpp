#include "Scripts/Ui/TermsLink.h"

#include "engine/core/Log.h"
#include "engine/services/UrlOpener.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace Ui {

engine::Text* TermsLink::hyperlinkText() const {
    return getComponent<engine::Text>();
}

void TermsLink::onTap(glm::vec2 screenPoint) {
    engine::Text* text = hyperlinkText();
    if (!text) {
        return;
    }
    // The label lives on a screen-space canvas, so its links are found in screen pixels; the
    // camera does not come into it.
    const std::string id = text->linkAt(screenPoint);
    if (id.empty()) {
        return;
    }
    engine::log::info("Clicked on link ID: " + engine::UrlOpener::printable(id));
    // The opener refuses (and logs) anything that is not a web or mail link.
    engine::UrlOpener::instance().openUrl(id);
}

} // namespace Ui
