#include "Scripts/Ui/Windows/FarmCreatePrompt.h"

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextField.h"

#include <algorithm>
#include <string>

namespace Ui::Windows {

namespace {

bool isBlank(const std::string& name) {
    return std::all_of(name.begin(), name.end(), [](char c) { return c == ' '; });
}

// Spaces before or after a name show on the farm's sign as a name off its centre, and make two
// names that read the same differ.
std::string trimmed(const std::string& name) {
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

} // namespace

const std::string FarmNamePrompt::ALLOWED_CHARACTERS =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 '-.&!"
    "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÑÒÓÔÕÖØÙÚÛÜÝßàáâãäåæçèéêëìíîïñòóôõöøùúûüýÿ";

void FarmNamePrompt::awake() {
    engine::TextField& field = *inputField;
    field.characterLimit = NAME_LENGTH_LIMIT;
    field.allowedCharacters = ALLOWED_CHARACTERS;
    listen(field.onValueChanged, &FarmNamePrompt::processValueChanged);
    listen(field.onSubmit, &FarmNamePrompt::processReturn);
    listen(submitButton->onClick, &FarmNamePrompt::accept);
    refreshSubmitButton();
    refreshLengthLabel();
}

void FarmNamePrompt::show() {
    AnimatedModalWindow::show();
    refreshSubmitButton();
    refreshLengthLabel();
    // The window is active now, so the field can take the keyboard at once.
    inputField->focus();
}

// The name the field suggests while it is empty, if it suggests one.
std::string FarmNamePrompt::suggestedName() const {
    return inputField->placeholder ? trimmed(inputField->placeholder->text()) : std::string();
}

// The button and Return: a blank field first takes the name it suggests, so that a player with no
// keyboard at hand (a gamepad, a phone whose keyboard is closed) can still start.
void FarmNamePrompt::accept() {
    if (isBlank(inputField->text()) && !suggestedName().empty()) {
        inputField->setText(suggestedName());
    }
    submit();
}

void FarmNamePrompt::submit() {
    const std::string name = trimmed(inputField->text());
    if (!onSubmit.empty()) {
        onSubmit.raise(name);
    }
    hide();
}

void FarmNamePrompt::processValueChanged(const std::string&) {
    refreshSubmitButton();
    refreshLengthLabel();
}

void FarmNamePrompt::processReturn(const std::string& value) {
    // Return does what the button does, and only when the button could be tapped.
    if (isWindowActive() && (!isBlank(value) || !suggestedName().empty())) {
        accept();
    }
}

void FarmNamePrompt::refreshSubmitButton() {
    submitButton->setInteractable(!isBlank(inputField->text()) || !suggestedName().empty());
}

void FarmNamePrompt::refreshLengthLabel() {
    lengthLabel->setText(std::to_string(inputField->length()) + "/" + std::to_string(NAME_LENGTH_LIMIT));
}

} // namespace Ui::Windows
