/*
 * Edits a single line of UTF-8 text and draws its caret. The caret counts code points while the
 * string is cut by bytes, so edits convert through byteOffset. Typed and assigned text alike pass
 * through insert, which filters and limits it; show then copies the value to the label. The fields
 * share one focus handle and one list of enabled fields, and update handles input just for the
 * field that holds the focus.
 */
#include "engine/ui/TextField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLayout.h"

namespace engine {
namespace {

Ref<TextField>& focusedField() {
    static Ref<TextField> field;
    return field;
}

std::vector<TextField*>& fieldsEnabled() {
    static std::vector<TextField*> fields;
    return fields;
}

// Byte offsets of code points; a stray continuation byte counts as a character of its own.
std::size_t byteOffset(const std::string& s, int codePoint) {
    // A position past the end yields the string's size. In "aé", three bytes long, position 1 is
    // byte 1 and position 2 is byte 3.
    std::size_t i = 0;
    for (int n = 0; n < codePoint && i < s.size(); ++n) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) {
            ++i;
        }
    }
    return i;
}

int codePoints(const std::string& s) {
    int n = 0;
    for (unsigned char c : s) {
        n += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return n;
}

// Splits UTF-8 into characters (each a string of its bytes) with their code points.
template <class F> void eachCharacter(const std::string& s, F&& f) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        std::size_t n = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xE  ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 1;
        // A sequence cut off by the end of the string is shortened to the bytes left, which keeps
        // the reads below in bounds.
        n = std::min(n, s.size() - i);
        // The mask drops the lead byte's length bits: for é (C3 A9), C3 gives 3, and 3 * 64 + 41
        // is 233.
        char32_t cp = n == 1 ? lead : lead & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        f(cp, s.substr(i, n));
        i += n;
    }
}

} // namespace

void TextField::awake() {
    if (Text* t = textComponent.get()) {
        t->richText = false;
    }
    show();
}

bool TextField::allowed(char32_t c) const {
    if (c < 0x20 || c == 0x7F) {
        return false; // control characters never go into a one-line field
    }
    if (allowedCharacters.empty()) {
        return true;
    }
    bool found = false;
    eachCharacter(allowedCharacters, [&](char32_t a, const std::string&) { found = found || a == c; });
    return found;
}

int TextField::length() const {
    return codePoints(text_);
}

// The limit is checked again before each character, so a long input is cut, not refused: with a
// limit of 5, typing "xyz" after "abc" leaves "abcxy". True when at least one character went in.
bool TextField::insert(const std::string& typed) {
    bool changed = false;
    eachCharacter(typed, [&](char32_t c, const std::string& bytes) {
        if (!allowed(c) || (characterLimit > 0 && length() >= characterLimit)) {
            return;
        }
        text_.insert(byteOffset(text_, caret_), bytes);
        ++caret_;
        changed = true;
    });
    return changed;
}

// Leaves caret_ alone, so a caller that removes text before the caret has to move it. A count past
// the end removes up to the end.
bool TextField::erase(int from, int count) {
    if (from < 0 || count <= 0 || from >= length()) {
        return false;
    }
    const std::size_t b = byteOffset(text_, from);
    text_.erase(b, byteOffset(text_, from + count) - b);
    return true;
}

// Raises no onValueChanged, unlike replaceText, so a handler may set the value without triggering
// itself again.
void TextField::setText(const std::string& text) {
    text_.clear();
    caret_ = 0;
    insert(text);
    show();
}

void TextField::replaceText(const std::string& text, int caret) {
    // Kept to compare after filtering: an edit whose new characters were all refused leaves the
    // value equal and raises nothing, though the caret is still placed.
    const std::string before = text_;
    text_.clear();
    caret_ = 0;
    insert(text);
    setCaretPosition(caret);
    if (text_ != before) {
        show();
        World::guarded([this] { onValueChanged.raise(text_); });
    }
}

void TextField::setCaretPosition(int position) {
    caret_ = std::clamp(position, 0, length());
}

bool TextField::isFocused() const {
    return focusedField().get() == this;
}

TextField* TextField::focused() {
    return focusedField().get();
}

void TextField::focus() {
    if (!isActiveAndEnabled()) {
        return;
    }
    focusedField() = Ref<TextField>(this);
    Input::setTextInputWanted(true);
}

void TextField::unfocus() {
    // Without this check, disabling some other field would take the focus and the text input away
    // from the field in use.
    if (isFocused()) {
        focusedField().reset();
        Input::setTextInputWanted(false);
    }
}

const std::vector<TextField*>& TextField::enabledFields() {
    return fieldsEnabled();
}

void TextField::onEnable() {
    fieldsEnabled().push_back(this);
}

void TextField::onDisable() {
    std::erase(fieldsEnabled(), this);
    unfocus();
}

void TextField::show() {
    if (Text* t = textComponent.get()) {
        t->richText = false;
        t->setText(text_);
    }
    if (Text* p = placeholder.get()) {
        p->setEnabled(text_.empty());
    }
}

void TextField::update() {
    if (!isFocused()) {
        return;
    }
    bool changed = insert(Input::inputString());
    // At caret 3 in "abcd" this removes c, and the caret follows to 2.
    if (Input::getKeyDown("BackSpace") && caret_ > 0 && erase(caret_ - 1, 1)) {
        --caret_;
        changed = true;
    }
    if (Input::getKeyDown("Delete")) {
        // erase stands first so that an earlier change in this frame does not short-circuit it
        // away.
        changed = erase(caret_, 1) || changed;
    }
    if (Input::getKeyDown("Left")) {
        setCaretPosition(caret_ - 1);
    }
    if (Input::getKeyDown("Right")) {
        setCaretPosition(caret_ + 1);
    }
    if (Input::getKeyDown("Home")) {
        caret_ = 0;
    }
    if (Input::getKeyDown("End")) {
        caret_ = length();
    }
    if (changed) {
        show();
        World::guarded([this] { onValueChanged.raise(text_); });
    }
    if (Input::getKeyDown("Return")) {
        // A copy, so a handler that clears the field does not change the string while it is still
        // being passed around.
        const std::string value = text_;
        World::guarded([this, &value] { onSubmit.raise(value); });
    }
}

void TextField::drawUi(UiDrawList& list, float scale) const {
    const Text* label = textComponent.get();
    // The caret blinks on real time, half a second on and half off.
    if (!isFocused() || !label || std::fmod(Time::realtimeAsDouble(), 1.0) >= 0.5) {
        return;
    }
    const RectTransform* rt = label->rectTransform();
    if (!rt) {
        return;
    }
    const UiRect r = rt->screenRect();
    const int px = label->drawnPixelSize(scale);
    const float full = fonts::width(text_, px, label->bold);
    const float before =
        fonts::width(std::string_view(text_).substr(0, byteOffset(text_, caret_)), px, label->bold);
    const int ha = horizontalOf(label->alignment), va = verticalOf(label->alignment);
    // Left edge of the text: with a rectangle at 100, 300 wide, and text 120 wide, it is 100, 190
    // or 280 for left, centre and right.
    float x0 = ha == 0 ? r.x : (ha == 1 ? r.x + (r.width - full) * 0.5f : r.xMax() - full);
    const Text* hint = placeholder.get();
    const RectTransform* hintRect = hint ? hint->rectTransform() : nullptr;
    if (text_.empty() && hintRect && hint->isActiveAndEnabled() && !hint->displayText().empty()) {
        // An empty field: the caret stands where typing will begin, before the placeholder's first
        // letter, so the hint reads as a hint and not as a value with the caret in the middle.
        const UiRect h = hintRect->screenRect();
        const float hintWidth = fonts::width(hint->displayText(), hint->drawnPixelSize(scale), hint->bold);
        const int hintAlign = horizontalOf(hint->alignment);
        x0 = hintAlign == 0 ? h.x
                            : (hintAlign == 1 ? h.x + (h.width - hintWidth) * 0.5f : h.xMax() - hintWidth);
    }
    const float h = fonts::lineHeight(px, label->bold);
    const float y = va == 0 ? r.yMax() - h : (va == 1 ? r.y + (r.height - h) * 0.5f : r.y);
    UiDrawCommand c;
    c.type = UiDrawCommand::Type::Rect;
    c.color = caretColor;
    // At least one pixel wide, so a small canvas scale cannot round the caret away: 4 units at 0.1
    // would give 0.
    const float w = std::max(1.f, std::round(caretWidth * scale));
    c.rect = {std::round(x0 + before - w * 0.5f), std::round(y), w, std::round(h)};
    list.add(c);
}

} // namespace engine
