#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/progress/GameMode.h"

namespace platform {
class Engine;
}

namespace app {

/// An engine for a tool run: every component kind registered, `dataDir` as its data, an
/// in-memory store, a virtual clock unless `realClock` (so runs are repeatable), random numbers
/// seeded with `seed`, no network and no ads.
std::unique_ptr<platform::Engine> MakeHeadlessEngine(const std::filesystem::path& dataDir, uint64_t seed = 0,
                                                     bool realClock = false);

/// Game seconds of taps from a comma-separated list ("0.5, 1.2"), sorted. Throws
/// std::invalid_argument naming the item that is not a time of 0 or more.
std::vector<double> ParseTaps(const std::string& text);

/// The game mode named on the command line ("regular", "rewarded", "hard").
game::GameMode ParseMode(const std::string& mode);

/// The 1-based catalogue number of a level given by its name, its map's name or its number;
/// throws std::invalid_argument naming the level when the catalogue has no such level.
int CatalogueNumber(const std::string& level);

/// Starts the game as a player does: the menu scene, then a tap, into catalogue level
/// `number` (as the saved level) in `mode`; steps one physics step a frame until play has
/// begun. Throws std::runtime_error when play has not begun within `maxSeconds`.
/// `until` names another state to stop at instead ("StartLevelIntro"); a tutorial that opens
/// as play begins counts as play.
void PlayThroughFlow(platform::Engine& engine, int number, game::GameMode mode, double maxSeconds = 30,
                     const std::string& until = "Play");
/// Seconds of play so far (the game timer's).
double SecondsOfPlay();

}  // namespace app
