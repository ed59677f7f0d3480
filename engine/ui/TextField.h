#pragma once

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Text;

// A one-line text input. A tap on it focuses it (a tap elsewhere does not take the focus away:
// the field keeps it until another field is tapped, unfocus() is called, or it is deactivated,
// as when the window holding it closes). While focused it takes the frame's typed text
// (Input::inputString) and keys: BackSpace and Delete remove a character before or after the
// caret, Left, Right, Home and End move the caret, Return submits. The value shows in
// `textComponent` (taken literally, no link markup); `placeholder` shows while it is empty.
class TextField : public Component, public UiDrawable {
public:
    Ref<Text> textComponent;
    Ref<Text> placeholder;
    // Most characters (code points) the value may have; 0 is no limit.
    int characterLimit = 0;
    // The characters (UTF-8) that may be typed; empty lets every printable one through.
    std::string allowedCharacters;
    glm::vec4 caretColor{0.1f, 0.1f, 0.1f, 1.f};
    float caretWidth = 4.f; // canvas units

    // Raised with the value on Return.
    Event<const std::string&> onSubmit;
    // Raised with the new value after typing changed it.
    Event<const std::string&> onValueChanged;

    const std::string& text() const { return text_; }
    // In characters (code points), as characterLimit counts them.
    int length() const;
    // Sets the value as it is typed would be: characters that are not allowed are dropped and
    // the value is cut at the limit. The caret goes to the end.
    void setText(const std::string& text);
    // The value as a text box of the platform has it after an edit there (a phone's keyboard
    // types into the page's own box and sends no keys): taken as setText takes it, the caret put
    // at `caret` characters, and onValueChanged raised when the value changed.
    void replaceText(const std::string& text, int caret);
    // In characters from the start.
    int caretPosition() const { return caret_; }
    void setCaretPosition(int position);

    bool isFocused() const;
    void focus();
    void unfocus();
    // The focused field, or nullptr.
    static TextField* focused();
    // The fields active and enabled now, in the order they became so (none in most scenes, so a
    // look every frame costs nothing).
    static const std::vector<TextField*>& enabledFields();

    void drawUi(UiDrawList& list, float scale) const override;

protected:
    void awake() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;

private:
    bool allowed(char32_t c) const;
    bool insert(const std::string& typed);
    bool erase(int from, int count);
    void show();

    std::string text_;
    int caret_ = 0;
};

} // namespace engine
