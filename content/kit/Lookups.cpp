/*
 * Turns enum kinds and short names into resource paths, and fetches or registers what lies under
 * them. The path functions give the text that templateAt() and addTemplate() take, so both sides
 * can share one spelling. A kind without a name or a path without a template throws.
 */
#include "content/kit/Lookups.h"

#include "engine/core/SceneObject.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace content {

namespace {

// Indexed by the enum's value, so the order must follow MergeObjectLevel: value 0 gives
// "Animals/Egg", 7 gives "Animals/Cow".
constexpr std::array<const char*, 8> ANIMAL_NAMES{"Egg",  "Hatchling", "Chicken", "Goose",
                                                  "Goat", "Pig",       "Sheep",   "Cow"};
constexpr std::array<const char*, 10> OBSTACLE_NAMES{"Anvil",      "Barrel",      "Haystack", "Tire",
                                                     "Log",        "WateringPot", "Fence",    "Water",
                                                     "PortalBlue", "PortalOrange"};

} // namespace

std::string animalTemplatePath(GameSystem::MergeObjectLevel kind) {
    const auto i = static_cast<std::size_t>(kind);
    // A negative kind becomes a huge index in the cast, so this one test catches both ends.
    if (i >= ANIMAL_NAMES.size()) {
        throw std::out_of_range("no animal template for kind " + std::to_string(static_cast<int>(kind)));
    }
    return std::string("Animals/") + ANIMAL_NAMES[i];
}

std::string obstacleTemplatePath(GameSystem::ObstacleObjects kind) {
    const auto i = static_cast<std::size_t>(kind);
    if (i >= OBSTACLE_NAMES.size()) {
        throw std::out_of_range("no obstacle template for kind " + std::to_string(static_cast<int>(kind)));
    }
    return std::string("Obstacles/") + OBSTACLE_NAMES[i];
}

std::shared_ptr<engine::ObjectTemplate> templateAt(std::string_view path) {
    std::shared_ptr<engine::ObjectTemplate> found = engine::Templates::find(path);
    if (!found) {
        throw std::runtime_error("No object template registered at " + std::string(path));
    }
    return found;
}

void addTemplate(std::string_view path, std::function<void(engine::SceneObject&)> build) {
    auto t = std::make_shared<engine::ObjectTemplate>();
    // "UI/GoalCounter" gives "GoalCounter". Without a slash rfind() returns npos, and npos + 1
    // wraps to 0, so the whole path becomes the name.
    t->name = std::string(path.substr(path.rfind('/') + 1));
    t->build = std::move(build);
    engine::Templates::add(std::string(path), std::move(t));
}

engine::AudioClipPtr sound(std::string_view name) {
    return engine::AudioClips::load("Sounds/" + std::string(name));
}

// Keeps the order of the names; a repeated name gives a repeated entry, an empty list an empty
// vector.
std::vector<engine::AudioClipPtr> sounds(std::initializer_list<std::string_view> names) {
    std::vector<engine::AudioClipPtr> out;
    out.reserve(names.size());
    for (std::string_view name : names) {
        out.push_back(sound(name));
    }
    return out;
}

} // namespace content
