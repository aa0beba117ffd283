#pragma once
#include <string>
#include <vector>

#include "game/progress/GameMode.h"

namespace platform {
class Engine;
}

namespace app {

/// The screens `rollhop screenshot --screen` shows, as docs/screens.md lists them.
const std::vector<std::string>& ScreenNames();

/// What a screen is, for the list in the command's help.
std::string DescribeScreen(const std::string& screen);

/// Plays the game to a screen the way a player reaches it: the menu (and its settings), the
/// level intro, play at `atSeconds` of play with `taps` (the tutorial closed), the pause
/// panel, the tutorial, the level end screen once its numbers have counted up; the panels of
/// the ad and connection states are shown as those states show them. Throws
/// std::invalid_argument for an unknown screen or a tutorial asked of a level without one.
void ReachScreen(platform::Engine& engine, const std::string& screen, int level, game::GameMode mode, double atSeconds,
                 const std::vector<double>& taps);

}  // namespace app
