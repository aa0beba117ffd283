#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/FlowSession.h"
#include "app/LevelHarness.h"
#include "app/RunReport.h"
#include "app/Subcommand.h"
#include "app/WindowHost.h"
#include "game/progress/LevelImporter.h"
#include "game/progress/RunRecord.h"
#include "game/progress/RunRecorder.h"
#include "platform/core/Engine.h"
#include "platform/json/Json.h"

namespace app {
namespace {

using game::RunRecord;
using game::components::RunRecorder;

// `rollhop replay FILE`: plays a recorded attempt back through the game's own flow, its taps on
// the steps they were made on, and prints the report `simulate` prints; `--window` shows it.
// A replay recorded on another level file or by another version is refused: it would go
// another way.
class ReplayCommand : public Subcommand {
 public:
  const char* Name() const override { return "replay"; }
  const char* Description() const override {
    return "play a replay file (from simulate --record) back through the game's flow; print the simulate report";
  }

  void Configure(CLI::App& command) override {
    command.add_option("file", m_File, "the replay file (JSON; see docs/levels.md)")->required();
    command.add_flag("--window", m_Window, "play it back in a window, in real time");
  }

  int Run(const CommonOptions& options) override {
    RunRecord record;
    try {
      record = game::ReadRunRecord(platform::ReadTextFile(m_File), m_File);
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      return 2;
    }
    auto engine = MakeToolEngine(options, m_Window);
    try {
      std::filesystem::path map = record.mapFile.empty() ? game::LevelImporter::LevelFile(record.level)
                                                         : std::filesystem::path(record.mapFile);
      std::string mismatch = game::ReplayMismatch(record, map, m_File);
      if (mismatch.empty() && std::fabs(record.stepSeconds - engine->FixedDeltaTime()) > 1e-6)
        mismatch = fmt::format("{}: recorded with physics steps of {} s, the game steps {} s", m_File, record.stepSeconds,
                               engine->FixedDeltaTime());
      if (!mismatch.empty()) {
        std::cerr << mismatch << "; not played\n";
        return 2;
      }
      return m_Window ? Watch(*engine, record) : Replay(*engine, record);
    } catch (const std::exception& e) {
      std::cerr << m_File << ": " << e.what() << "\n";
      return 1;
    }
  }

 private:
  static void Start(FlowSession& session, const RunRecord& record) {
    // A level of a catalogue of its own is played from it; another map outside the game's
    // catalogue from its file.
    LevelChoice choice = !record.catalogue.empty() ? ChooseLevel(record.level, record.catalogue)
                         : record.mapFile.empty()  ? ChooseLevel(record.level)
                                                   : ChooseLevel(record.mapFile);
    RunRecorder::PlayBack(record.taps);
    session.OpenMenu(choice, ParseMode(game::ModeName(record.mode)));
    session.StartLevel();
  }

  // Whether the played-back attempt went as recorded (its end too, with `withEnd`); says how it
  // did not on stderr.
  bool SameAsRecorded(const RunRecord& record, bool withEnd = true) const {
    RunRecorder* recorder = RunRecorder::Current();
    if (!recorder) return false;
    RunRecord replayed = recorder->Snapshot();
    std::string differs;
    if (replayed.taps != record.taps) differs = "its taps";
    else if (withEnd && (replayed.reachedExit != record.reachedExit || replayed.steps != record.steps || replayed.deaths != record.deaths))
      differs = fmt::format("its end ({} steps, {} deaths, exit {}; recorded {} steps, {} deaths, exit {})", replayed.steps,
                            replayed.deaths, replayed.reachedExit, record.steps, record.deaths, record.reachedExit);
    if (differs.empty()) return true;
    std::cerr << fmt::format("{}: the replay went another way than recorded: {}\n", m_File, differs);
    return false;
  }

  int Replay(platform::Engine& engine, const RunRecord& record) {
    FlowSession session(engine);
    Start(session, record);
    // Named as simulate names it: a map outside the catalogue by its file.
    RunSettings settings{record.mapFile.empty() || !record.catalogue.empty() ? record.level : record.mapFile, game::ModeName(record.mode), "exit",
                         std::max(60.0, record.Seconds() + 10), std::nullopt};
    if (record.end != "exit") settings.maxSteps = record.steps;
    ReportJson taps = ReportJson::array();
    size_t next = 0;
    ReportJson report = PlayAndReport(session, engine, settings, [&] {
      RunRecorder* recorder = RunRecorder::Current();
      if (!recorder || !recorder->Begun()) return;
      // The engine hands each tap over on its step; the report names it as simulate's taps are named.
      while (next < record.taps.size() && record.taps[next] <= recorder->PlayStep() + 1) {
        if (record.taps[next] == recorder->PlayStep() + 1) taps.push_back(RoundForReport(session.PlaySeconds()));
        ++next;
      }
    });
    // A run simulate recorded names its taps as they were asked for, as simulate's report does.
    report["taps"] = record.askedTaps ? ReportJson(*record.askedTaps) : taps;
    std::cout << PrintReport(report);
    return SameAsRecorded(record) ? 0 : 1;
  }

  int Watch(platform::Engine& engine, const RunRecord& record) {
    FlowSession session(engine);
    Start(session, record);
    WindowOptions window;
    window.watchOnly = true;
    double endedAt = -1;
    window.beforeFrame = [&] {
      RunRecorder* recorder = RunRecorder::Current();
      if (!recorder) return false;
      session.DeclineWhatIsAsked();
      const bool over = recorder->Over() || (record.end != "exit" && recorder->PlayStep() >= record.steps);
      if (over && endedAt < 0) endedAt = session.Now();
      // The level end (or the moment the recording stopped) stays on screen a little.
      return endedAt < 0 || session.Now() < endedAt + 4;
    };
    std::atomic<bool> interrupted{false};
    std::string why;
    if (!RunInWindow(engine, window, interrupted, why)) throw std::runtime_error(fmt::format("no window: {}", why));
    if (endedAt < 0) return 0;  // closed before the end
    // An attempt recorded without its end went on past it here: only its taps can be compared.
    return SameAsRecorded(record, record.end == "exit") ? 0 : 1;
  }

  std::string m_File;
  bool m_Window = false;
};

const bool registered = RegisterSubcommand(std::make_unique<ReplayCommand>());

}  // namespace
}  // namespace app
