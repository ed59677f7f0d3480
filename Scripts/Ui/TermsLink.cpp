#include "Scripts/Ui/TermsLink.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/services/UrlOpener.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollPanel.h"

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
    if (id.front() == '#') {
        if (!showPage(id)) {
            engine::log::error("no page " + engine::UrlOpener::printable(id) + " to show");
        }
        return;
    }
    // The opener refuses (and logs) anything that is not a web or mail link.
    engine::UrlOpener::instance().openUrl(id);
}

bool TermsLink::showPage(const std::string& link) {
    const auto found = pages.find(link);
    if (found == pages.end() || !found->second) {
        return false;
    }
    engine::RectTransform& page = *found->second;
    engine::ScrollPanel* scroll = getComponentInParent<engine::ScrollPanel>();
    sceneObject().setActive(false);
    page.sceneObject().setActive(true);
    if (scroll) {
        scroll->content = engine::Ref<engine::RectTransform>(&page);
        scroll->setPosition(0.f);
    }
    return true;
}

} // namespace Ui
