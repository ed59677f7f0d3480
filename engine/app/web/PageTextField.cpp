#include "engine/app/web/PageTextField.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Subsystem.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UiEventSystem.h"

#include <emscripten.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// A phone's keyboard opens only for a text box of the page that the finger itself touched, and it
// types by `input` and composition events, never by keys. So the game's text field gets a real box
// of the page laid over it (web/pre.js makes it): the tap lands on the box, the box tells the game
// what it holds, and the game tells the box where the field is and what it shows.
enum class PageEdit { Focus = 0, Value = 1, Submit = 2 };

struct Edit {
    PageEdit kind;
    std::string text;
    int caret;
};

// What the page's box was last told, so that a frame that changes nothing calls no script.
struct Shown {
    bool visible = false;
    UiRect rect;
    bool focused = false;
    std::string text;
    int caret = 0;
    int limit = 0;
    bool operator==(const Shown&) const = default;
};

// The field a finger would reach: the focused one, or else the first active one whose middle the
// hit test finds on top (a field behind another window takes no tap).
TextField* reachableField() {
    if (TextField* f = TextField::focused(); f && f->isActiveAndEnabled()) {
        return f;
    }
    for (TextField* field : TextField::enabledFields()) {
        const RectTransform* rt = field->sceneObject().getComponent<RectTransform>();
        if (!rt) {
            continue;
        }
        const SceneObject* hit = UiEventSystem::raycast(rt->screenRect().center());
        for (const SceneObject* o = hit; o; o = o->parent()) {
            if (o == &field->sceneObject()) {
                return field;
            }
        }
    }
    return nullptr;
}

class PageTextField : public Subsystem {
public:
    void push(Edit e) { edits_.push_back(std::move(e)); }

    void beforeFrame() override {
        std::vector<Edit> edits;
        edits.swap(edits_);
        for (const Edit& e : edits) {
            apply(e);
        }
        show();
    }

    void worldReset() override {
        edits_.clear();
        shown_ = Shown{};
    }

private:
    void apply(const Edit& e) {
        TextField* field = reachableField();
        if (!field) {
            return;
        }
        switch (e.kind) {
        case PageEdit::Focus:
            field->focus();
            break;
        case PageEdit::Value:
            if (field->isFocused()) {
                field->replaceText(e.text, e.caret);
            }
            break;
        case PageEdit::Submit:
            // The keyboard's own Enter ("Done", "Go") does what Return does at a desk.
            if (field->isFocused()) {
                Input::keyDown("Return");
                Input::keyUp("Return");
            }
            break;
        }
    }

    void show() {
        Shown now;
        if (TextField* field = reachableField()) {
            if (const RectTransform* rt = field->sceneObject().getComponent<RectTransform>()) {
                now.visible = true;
                now.rect = rt->screenRect();
                now.focused = field->isFocused();
                now.text = field->text();
                now.caret = field->caretPosition();
                now.limit = field->characterLimit;
            }
        }
        if (now == shown_) {
            return;
        }
        shown_ = now;
        EM_ASM(
            {
                if (window.barnfling && window.barnfling.showTextField)
                    window.barnfling.showTextField($0, $1, $2, $3, $4, $5, UTF8ToString($6), $7, $8);
            },
            now.visible ? 1 : 0, now.rect.x, now.rect.y, now.rect.width, now.rect.height, now.focused ? 1 : 0,
            now.text.c_str(), now.caret, now.limit);
    }

    std::vector<Edit> edits_;
    Shown shown_;
};

PageTextField& pageTextField() {
    static PageTextField field;
    return field;
}

} // namespace

void attachPageTextField() {
    // After the window's own events (the page's edits are this frame's typing), before the UI turns
    // the frame's input into taps and the fields read it.
    world().addSubsystem(&pageTextField(),
                         static_cast<ServiceRank>(static_cast<int>(ServiceRank::Window) + 1));
}

} // namespace engine

// The page's box tells the game what happened in it: 0 focused by a tap, 1 its value (with the
// caret, in characters) after an edit, 2 the keyboard's Enter.
extern "C" EMSCRIPTEN_KEEPALIVE void barnfling_page_text_field(int kind, const char* text, int caret) {
    if (kind < 0 || kind > 2) {
        return;
    }
    engine::pageTextField().push({static_cast<engine::PageEdit>(kind), text ? text : "", caret});
}
