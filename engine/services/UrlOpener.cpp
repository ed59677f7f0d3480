/*
 * Checks a link against a short list of schemes, logs the outcome and passes an accepted link to a
 * replaceable spawn function. openUrl() calls refusal() first, and later steps rely on its
 * verdict: an accepted link holds no control characters and can be logged as it is. A refused one
 * goes through printable() before it reaches the log.
 */
#include "engine/services/UrlOpener.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

bool isSchemeChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
}

} // namespace

// Allocated once and never deleted, so it stays usable while other statics are destroyed at exit.
UrlOpener& UrlOpener::instance() {
    static UrlOpener* const opener = new UrlOpener();
    return *opener;
}

UrlOpener::UrlOpener() : spawn_(&UrlOpener::spawnDetached) {}

void UrlOpener::setSpawnFunction(SpawnFunction spawn) {
    spawn_ = spawn ? std::move(spawn) : SpawnFunction(&UrlOpener::spawnDetached);
}

std::string UrlOpener::refusal(std::string_view url) {
    if (url.empty()) {
        return "it is empty";
    }
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            return "it holds control characters";
        }
        if (byte == ' ') {
            return "it holds spaces";
        }
    }
    // The scheme is what stands before the first colon: "a.b:80" gives "a.b", which passes the
    // character test and is then refused by the scheme list.
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return "it has no scheme";
    }
    for (char c : url.substr(0, colon)) {
        if (!isSchemeChar(c)) {
            return "it has no scheme";
        }
    }
    const std::string scheme = lower(url.substr(0, colon));
    const std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        if (rest.substr(0, 2) != "//" || rest.size() == 2 || rest[2] == '/') {
            return "it names no host";
        }
        return {};
    }
    if (scheme == "mailto") {
        if (rest.empty()) {
            return "it names no address";
        }
        return {};
    }
    return "only http, https and mailto links are opened";
}

std::string UrlOpener::printable(std::string_view url) {
    std::string out;
    for (char c : url) {
        // Unsigned, so UTF-8 bytes from 0x80 up do not turn negative and get escaped as control
        // characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

bool UrlOpener::openUrl(std::string_view url) {
    const std::string reason = refusal(url);
    if (!reason.empty()) {
        log::error("Refused to open the link \"" + printable(url) + "\": " + reason);
        return false;
    }
    const std::string link(url);
    // Comes after the refusal check, so a headless run accepts and refuses the same links as a
    // normal one.
    if (!launchEnabled_) {
        log::info("Link not opened in a headless run: " + link);
        return true;
    }
    log::info("Opening the link " + link);
    const int error = spawn_({PROGRAM, link});
    if (error != 0) {
        log::error("Cannot open the link " + link + ": " + PROGRAM + " could not be started (" +
                   std::strerror(error) + ")");
        return false;
    }
    return true;
}

} // namespace engine
