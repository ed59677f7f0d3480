#include "app/barnfling/MessageBox.h"

#include <emscripten.h>

// The browser's own dialogs wait for the player, as a desktop message box does; the game's
// error screen would need a frame loop that the start-up cannot run yet.
std::optional<bool> askInPlatformDialog(const std::string& message, const std::string& startAfreshLabel) {
    const int chosen = EM_ASM_INT(
        {
            const text = 'Barnfling cannot start\n\n' + UTF8ToString($0);
            const label = UTF8ToString($1);
            if (!label) {
                window.alert(text);
                return 0;
            }
            return window.confirm(text + '\n\nOK: ' + label + '\nCancel: Quit') ? 1 : 0;
        },
        message.c_str(), startAfreshLabel.c_str());
    return chosen == 1;
}
