#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/FlowSession.h"
#include "app/LevelHarness.h"
#include "app/Options.h"
#include "app/RunReport.h"
#include "app/Subcommand.h"
#include "game/progress/RunRecord.h"
#include "game/progress/RunRecorder.h"
#include "platform/core/Engine.h"

namespace app {
namespace {

using namespace game::components;

// `rollhop simulate LEVEL --taps T,...`: plays a level headless through the game's own flow
// (the menu, a tap, the level scene its game manager loads) with taps at the given seconds of
// play, declining every offer, and reports what happened as JSON. The same input gives the
// same report.
class SimulateCommand : public Subcommand {
 public:
  const char* Name() const override { return "simulate"; }
  const char* Description() const override {
    return "play a level (a catalogue level, a name from data/levels, or a .tmj file) headless with taps; print a JSON report";
  }

  void Configure(CLI::App& command) override {
    command.add_option("level", m_Level, "catalogue level (name, map name or number), map name (data/levels/NAME.tmj) or .tmj path")
        ->required();
    command.add_option("--taps", m_Taps, "seconds of play of the taps, comma-separated (e.g. 0.5,1.2)");
    command.add_option("--taps-file", m_TapsFile, "a file of taps: seconds of play separated by commas, spaces or lines");
    command.add_option("--mode", m_Mode, "the block groups to build: regular, rewarded or hard")
        ->check(CLI::IsMember({"regular", "rewarded", "hard"}));
    command.add_option("--until", m_Until, "exit: play on after hits until the exit (the default); hit: stop at the first hit")
        ->check(CLI::IsMember({"exit", "hit"}));
    command.add_option("--max-seconds", m_MaxSeconds, "seconds of play after which the run stops (1 to 3600)")
        ->check(NumberIn(1, 3600));
    command.add_option("--catalogue", m_Catalogue, "a catalogue file of its own (its maps beside it or in data/levels) instead of the game's");
    command.add_option("--record", m_Record, "write the run's replay to this file (play it with `rollhop replay FILE`)");
  }

  int Run(const CommonOptions& options) override {
    std::vector<double> taps;
    try {
      taps = ReadTaps(m_Taps, m_TapsFile);
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      return 2;
    }
    auto engine = MakeToolEngine(options);
    try {
      std::cout << PrintReport(Simulate(*engine, taps));
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      return 1;
    }
    return 0;
  }

 private:
  ReportJson Simulate(platform::Engine& engine, const std::vector<double>& taps) {
    RunSettings settings{m_Level, m_Mode, m_Until, m_MaxSeconds, std::nullopt};
    ReportJson report = SimulateLevel(engine, ChooseLevel(m_Level, m_Catalogue), settings, taps);
    if (!m_Record.empty()) WriteReplay(m_Record, taps, m_Catalogue);
    return report;
  }

  static void WriteReplay(const std::string& file, const std::vector<double>& asked, const std::string& catalogue) {
    RunRecorder* recorder = RunRecorder::Current();
    if (!recorder || !recorder->Begun()) throw std::runtime_error(fmt::format("{}: no attempt to write: play did not begin", file));
    game::RunRecord record = recorder->Snapshot();
    record.askedTaps = asked;
    if (!catalogue.empty()) record.catalogue = std::filesystem::absolute(catalogue).string();
    std::ofstream out(file, std::ios::trunc);
    out << game::WriteRunRecord(record);
    if (!out.flush()) throw std::runtime_error(fmt::format("{}: cannot write the replay", file));
  }

  std::string m_Level;
  std::string m_Taps, m_TapsFile;
  std::string m_Mode = "regular";
  std::string m_Until = "exit";
  std::string m_Catalogue;
  double m_MaxSeconds = 60;
  std::string m_Record;
};

const bool registered = RegisterSubcommand(std::make_unique<SimulateCommand>());

}  // namespace
}  // namespace app
