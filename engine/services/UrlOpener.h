#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Opens links from the game's texts in the desktop's browser or mail program. Only http, https
// and mailto links are opened; anything else (file:, javascript:, a link with control characters
// or spaces, an empty one) is logged as refused. The link is handed to xdg-open as one argument,
// with no shell in between, so nothing in it is ever run as a command.
class UrlOpener {
public:
    static constexpr const char* PROGRAM = "xdg-open";
    // Starts argv[0] with the given arguments; returns 0 or the system's error number.
    using SpawnFunction = std::function<int(const std::vector<std::string>& argv)>;

    static UrlOpener& instance();

    // Why a link is refused, or empty when it may be opened.
    static std::string refusal(std::string_view url);
    // The link as one log-safe line (control characters as \xNN).
    static std::string printable(std::string_view url);

    // True when the link was handed to the program (or, with launching off, accepted and logged).
    bool openUrl(std::string_view url);

    // Headless runs log the link and open nothing; the app switches launching off for them.
    void setLaunchEnabled(bool enabled) { launchEnabled_ = enabled; }
    bool launchEnabled() const { return launchEnabled_; }
    // Tests put their own in; empty gives back the real one (posix_spawnp).
    void setSpawnFunction(SpawnFunction spawn);

    static int spawnDetached(const std::vector<std::string>& argv);

private:
    UrlOpener();
    SpawnFunction spawn_;
    bool launchEnabled_ = true;
};

} // namespace engine
