#pragma once

#include "engine/app/AppRunner.h"
#include "engine/render/Window.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

// The message box's lines: short enough that the box (as wide as its longest line) fits a
// 1366-pixel screen in SDL's X11 font.
constexpr std::size_t MESSAGE_BOX_COLUMNS = 64;

// `text` with its lines broken at spaces to at most `columns` characters; a longer word (a path)
// is cut. Line breaks already there stay.
std::string wrapText(const std::string& text, std::size_t columns);

// The windowed side of a run: the SDL window (drawing, mouse, touches, F11/F12, closing) and the
// sound device (OpenAL, silent when there is none). Made by the runner after its own set-up.
class WindowFrontend : public engine::AppFrontend {
public:
    // engine::DisplayError (one line) when no window can be opened here.
    explicit WindowFrontend(const engine::AppOptions& options);
    ~WindowFrontend() override;
    WindowFrontend(const WindowFrontend&) = delete;
    WindowFrontend& operator=(const WindowFrontend&) = delete;

    void attach() override { window_->attach(); }
    bool quitRequested() const override { return window_->quitRequested(); }
    void saveScreenshot(const std::string& path) override { window_->saveScreenshot(path); }
    // A message box with the reason, "Quit" and, when there is a way on, its button. A run with
    // --seconds is unattended (tests, recordings): nobody would answer the box, so there the
    // message goes to standard error only and the run quits.
    bool showStartupError(const std::string& message, const std::string& startAfreshLabel) override;

    static std::unique_ptr<engine::AppFrontend> open(const engine::AppOptions& options);

private:
    // Where the window was left the last time (the settings store), when the settings have it.
    static std::optional<engine::WindowPlace> rememberedPlace();
    static void rememberPlace(const engine::WindowPlace& place);
    // The same in the window itself, with buttons, where no message box can be shown.
    bool showErrorScreen(const std::string& message, const std::string& startAfreshLabel);

    std::unique_ptr<engine::Window> window_;
    bool unattended_ = false;
};
