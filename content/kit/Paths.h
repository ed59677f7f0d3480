#pragma once

#include <string_view>

// Resource paths of the templates that the builders refer to each other by. Templates
// look each other up when they are built, so registering again replaces them consistently.
namespace content::paths {
constexpr std::string_view MERGE_EFFECT = "Effects/Merge";
constexpr std::string_view SHINE_EFFECT = "Effects/Shine";
constexpr std::string_view HIT_EFFECT = "Effects/Hit";
constexpr std::string_view GOAL_WIN_EFFECT = "Effects/GoalWin";
constexpr std::string_view KICK_EFFECT = "Effects/Kick";
constexpr std::string_view SHELL_BREAK_EFFECT = "Effects/ShellBreak";
constexpr std::string_view SINK_EFFECT = "Effects/Sink";
constexpr std::string_view GOAL_COUNTER = "UI/GoalCounter";
constexpr std::string_view MERGE_HINT = "UI/MergeHint";
constexpr std::string_view DEMO_TOUCH_ICON = "UI/DemoTouchIcon";
constexpr std::string_view FARM_SPAWN_EFFECT = "Effects/FarmSpawn";
} // namespace content::paths

namespace content {
// The portal templates' own ids. Fixed (not automatic) so that the links of a level's portals
// name the same registry keys every time the level scene is loaded in one run.
constexpr int BLUE_PORTAL_ID = 101;
constexpr int ORANGE_PORTAL_ID = 102;
} // namespace content
