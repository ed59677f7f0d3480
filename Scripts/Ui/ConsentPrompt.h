#pragma once

#include "engine/core/Component.h"

namespace Ui {

// The consent screen's accept button: records the acceptance, saves it before anything else can
// happen, and returns to the farm.
class ConsentPrompt : public engine::Component {
public:
    void acceptTermsOfUse();
};

} // namespace Ui
