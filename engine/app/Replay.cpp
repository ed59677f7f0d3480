#include "engine/app/Replay.h"

#include "engine/platform/Crypto.h"
#include "engine/platform/Files.h"
#include "engine/platform/Json.h"

#include <cstdio>
#include <fstream>

namespace engine {

namespace {

using Type = Input::FedEvent::Type;

constexpr const char* TYPE_NAMES[] = {"touchDown", "touchMove", "touchUp", "touchCancel",
                                      "mouseMove", "mouseDown", "mouseUp", "mouseWheel",
                                      "keyDown",   "keyUp",     "text",    "focus"};
constexpr int TYPE_COUNT = static_cast<int>(sizeof TYPE_NAMES / sizeof TYPE_NAMES[0]);

Json filesToJson(const std::map<std::string, std::string>& files) {
    Json json = Json::object();
    for (const auto& [name, contents] : files) {
        json[name] = crypto::base64Encode(crypto::bytesOf(contents));
    }
    return json;
}

std::map<std::string, std::string> filesFromJson(const Json& json) {
    std::map<std::string, std::string> files;
    for (const auto& [name, value] : json.items()) {
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
            throw ReplayError("a file name \"" + name + "\" that is no plain file name");
        }
        const Bytes bytes = crypto::base64Decode(value.get<std::string>());
        files[name] = std::string(bytes.begin(), bytes.end());
    }
    return files;
}

} // namespace

std::string currentBuild() {
    // FNV-1a over the executable's bytes.
    std::ifstream in("/proc/self/exe", std::ios::binary);
    std::uint64_t hash = 1469598103934665603ull;
    char buffer[1 << 16];
    while (in) {
        in.read(buffer, sizeof buffer);
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            hash = (hash ^ static_cast<unsigned char>(buffer[i])) * 1099511628211ull;
        }
    }
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::map<std::string, std::string> filesIn(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        return files;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            files[entry.path().filename().string()] = files::readText(entry.path());
        }
    }
    return files;
}

void Replay::write(const std::filesystem::path& path) const {
    Json json = Json::object();
    json["replay"] = FORMAT;
    json["build"] = build;
    json["seed"] = seed;
    json["scene"] = scene;
    json["screen"] = Json::array({width, height});
    json["dataFiles"] = filesToJson(dataFiles);
    json["configFiles"] = filesToJson(configFiles);
    Json list = Json::array();
    for (const Frame& frame : frames) {
        Json events = Json::array();
        for (const Input::FedEvent& e : frame.events) {
            Json event =
                Json::array({TYPE_NAMES[static_cast<int>(e.type)], e.id, e.position.x, e.position.y});
            if (!e.text.empty()) {
                event.push_back(e.text);
            }
            events.push_back(event);
        }
        list.push_back(events.empty() ? Json::array({frame.delta}) : Json::array({frame.delta, events}));
    }
    json["frames"] = list;
    files::writeAtomic(path, json.dump() + "\n");
}

Replay Replay::read(const std::filesystem::path& path, const std::string& build) {
    const std::string where = path.string();
    std::string text;
    try {
        text = files::readText(path);
    } catch (const std::exception& e) {
        throw ReplayError(e.what());
    }
    Replay replay;
    try {
        const Json json = parseJson(text, where);
        if (!json.is_object() || !json.contains("replay")) {
            throw ReplayError("no replay (it has no \"replay\" format number)");
        }
        if (json.at("replay").get<int>() != FORMAT) {
            throw ReplayError("a replay of format " + json.at("replay").dump() +
                              ", this build plays format " + std::to_string(FORMAT));
        }
        replay.build = json.at("build").get<std::string>();
        if (replay.build != build) {
            throw ReplayError("recorded by another build (" + replay.build + "; this one is " + build +
                              "), which may play it differently");
        }
        replay.seed = json.at("seed").get<std::uint64_t>();
        replay.scene = json.at("scene").get<std::string>();
        replay.width = json.at("screen").at(0).get<int>();
        replay.height = json.at("screen").at(1).get<int>();
        if (replay.width <= 0 || replay.height <= 0) {
            throw ReplayError("a screen of " + std::to_string(replay.width) + "x" +
                              std::to_string(replay.height));
        }
        replay.dataFiles = filesFromJson(json.at("dataFiles"));
        replay.configFiles = filesFromJson(json.at("configFiles"));
        const Json& frames = json.at("frames");
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const Json& f = frames.at(i);
            Frame frame;
            frame.delta = f.at(0).get<float>();
            if (!(frame.delta >= 0.f && frame.delta <= 1.f)) {
                throw ReplayError("frame " + std::to_string(i) + ": a time step of " + f.at(0).dump());
            }
            if (f.size() > 1) {
                for (const Json& e : f.at(1)) {
                    Input::FedEvent event;
                    const std::string type = e.at(0).get<std::string>();
                    int t = 0;
                    while (t < TYPE_COUNT && type != TYPE_NAMES[t]) {
                        ++t;
                    }
                    if (t == TYPE_COUNT) {
                        throw ReplayError("frame " + std::to_string(i) + ": an event \"" + type + "\"");
                    }
                    event.type = static_cast<Type>(t);
                    event.id = e.at(1).get<int>();
                    event.position = {e.at(2).get<float>(), e.at(3).get<float>()};
                    if (e.size() > 4) {
                        event.text = e.at(4).get<std::string>();
                    }
                    frame.events.push_back(std::move(event));
                }
            }
            replay.frames.push_back(std::move(frame));
        }
    } catch (const ReplayError& e) {
        throw ReplayError(where + ": " + e.what());
    } catch (const std::exception& e) {
        // A JSON parse error names the file already; a wrong member or value says what it is.
        const std::string message = e.what();
        throw ReplayError(message.rfind(where, 0) == 0 ? message : where + ": damaged (" + message + ")");
    }
    return replay;
}

} // namespace engine
