#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {
class Engine;
}

namespace app {

class FlowSession;

using ReportJson = nlohmann::ordered_json;

/// How a run of a level is played and reported (simulate, replay).
struct RunSettings {
  std::string level;  // as the report names it
  std::string mode = "regular";
  std::string until = "exit";  // "hit": stop at the first hit
  double maxSeconds = 60;      // of play
  /// Steps of play after which the run stops (a played-back attempt that ended without the exit).
  std::optional<uint64_t> maxSteps;
};


/// Plays the level the session has started until the exit (and its level end), the end the
/// settings set, or a flow that stops counting play; `beforeStep` is called before each step
/// (to tap). The report's "taps" is null: the caller says what they were.
ReportJson PlayAndReport(FlowSession& session, platform::Engine& engine, const RunSettings& settings,
                         const std::function<void()>& beforeStep);

/// A level played headless through the whole flow with taps at seconds of play (each acting on
/// the next physics step, as the player's do): what `rollhop simulate` prints. `choice` is the
/// level and the levels it is played among; the report's "taps" are `taps`.
ReportJson SimulateLevel(platform::Engine& engine, const struct LevelChoice& choice, const RunSettings& settings,
                         const std::vector<double>& taps);

/// One member per line, each value on its line: the path stays one line however long.
std::string PrintReport(const ReportJson& report);

/// Rounded for the report: the run itself is exact and repeatable, the report stays readable.
double RoundForReport(double v);

}  // namespace app
