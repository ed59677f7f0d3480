#pragma once

#include "engine/app/AppRunner.h"
#include "engine/render/Window.h"

#include <memory>
#include <string>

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
    // The same in the window itself, with buttons, where no message box can be shown.
    bool showErrorScreen(const std::string& message, const std::string& startAfreshLabel);

    std::unique_ptr<engine::Window> window_;
    bool unattended_ = false;
};
