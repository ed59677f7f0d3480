#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/render/Window.h"

#if defined(__SANITIZE_ADDRESS__)
// SDL's video start-up opens a D-Bus connection whose library keeps a buffer until the process
// ends (SDL 2.26 cannot shut D-Bus down); that is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif

namespace {

// Sets environment variables for one test and puts the old values back.
class Env {
public:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~Env() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace

TEST(Display, WithoutADisplayTheWindowSaysSoInsteadOfCrashing) {
    Env env;
    env.set("DISPLAY", nullptr);
    env.set("WAYLAND_DISPLAY", nullptr);
    env.set("SDL_VIDEODRIVER", nullptr);
    const auto problem = engine::Window::displayProblem();
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find("DISPLAY"), std::string::npos) << *problem;
    EXPECT_EQ(problem->find('\n'), std::string::npos) << "one line";
    try {
        engine::Window window;
        FAIL() << "a window opened without a display";
    } catch (const engine::DisplayError& e) {
        EXPECT_EQ(std::string(e.what()), *problem);
    }
}

TEST(Display, ADriverThatCannotOpenWindowsIsReportedAsDisplayError) {
    Env env;
    env.set("SDL_VIDEODRIVER", "no-such-driver");
    env.set("DISPLAY", ":999");
    const auto problem = engine::Window::displayProblem();
    ASSERT_TRUE(problem.has_value());
    EXPECT_THROW(engine::Window{}, engine::DisplayError);
}
