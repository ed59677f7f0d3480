#include "app/barnfling/MessageBox.h"

#include "engine/core/Log.h"

#include <SDL.h>

std::optional<bool> askInMessageBox(const std::string& message, const std::string& startAfreshLabel) {
    enum Choice { QUIT = 0, START_AFRESH = 1 };
    SDL_MessageBoxButtonData buttons[2] = {};
    int count = 0;
    if (!startAfreshLabel.empty()) {
        buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, START_AFRESH, startAfreshLabel.c_str()};
    }
    buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, QUIT, "Quit"};
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_ERROR;
    box.title = "Barnfling cannot start";
    box.message = message.c_str();
    box.numbuttons = count;
    box.buttons = buttons;
    int chosen = QUIT;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        engine::log::info(std::string("no message box (") + SDL_GetError() +
                          "), the window shows the message");
        return std::nullopt;
    }
    return chosen == START_AFRESH;
}
