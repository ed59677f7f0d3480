#pragma once

#include "Scripts/Ui/Windows/Modal/AnimatedModalWindow.h"

#include "engine/core/Event.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
class Button;
class Text;
class TextField;
} // namespace engine

namespace Ui::Windows {

// Asks a new farm for its name. The farm subscribes to onSubmit before it shows the prompt; each
// farm scene has its own prompt, so the subscriptions are never taken back.
class FarmNamePrompt : public Modal::AnimatedModalWindow {
public:
    // A name fits on the farm's sign.
    static constexpr int NAME_LENGTH_LIMIT = 16;
    // Letters (with the usual accented ones), digits, spaces and the marks a farm's name may
    // carry ("Anna's Farm", "Green-Hill No. 2"). No markup or control characters.
    static const std::string ALLOWED_CHARACTERS;

    // The fields below come with the scene's setup.
    engine::Ref<engine::TextField> inputField;
    // Stays off while the name is blank: a farm needs a name to put on its sign.
    engine::Ref<engine::Button> submitButton;
    // "5/16": the field takes no more once it is full, and a player should see why.
    engine::Ref<engine::Text> lengthLabel;

    engine::Event<const std::string&> onSubmit;

    // Raises onSubmit with the field's text without the spaces before and after it, then closes
    // the prompt.
    void submit();
    // What the button and Return do: submit(), a blank field taking the suggested name first.
    void accept();
    // The name the empty field suggests (its placeholder), or "" when it suggests none.
    std::string suggestedName() const;

    // Opens the prompt with the field ready for typing.
    void show() override;

protected:
    void awake() override;
    void requiredWires(engine::Wiring& wiring) const override {
        wiring.need("inputField", inputField);
        wiring.need("submitButton", submitButton);
        wiring.need("lengthLabel", lengthLabel);
    }

private:
    void processValueChanged(const std::string& value);
    void processReturn(const std::string& value);
    void refreshSubmitButton();
    void refreshLengthLabel();
};

} // namespace Ui::Windows
