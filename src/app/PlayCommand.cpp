#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/FlowSession.h"
#include "app/Options.h"
#include "app/PlayScript.h"
#include "app/Subcommand.h"
#include "app/WindowHost.h"
#include "game/progress/DataStorage.h"
#include "platform/ads/MakeAdsProvider.h"
#include "platform/core/Engine.h"
#include "platform/render/Graphics.h"
#include "platform/render/PngWriter.h"
#include "platform/render/SceneRenderer.h"
#include "platform/store/SqliteStore.h"
#include "platform/web/WebRequest.h"

namespace app {
namespace {

// `rollhop play --script FILE`: a whole session of the game from the menu, driven by a list of
// steps, printing the states the game enters with their times. Headless on a virtual clock (the
// same script, the same session), or in a window with --window.
class PlayCommand : public Subcommand {
 public:
  const char* Name() const override { return "play"; }
  const char* Description() const override {
    return "play the game from the menu by a script of steps (wait, tap, press, waitFor, assert, screenshot)";
  }

  void Configure(CLI::App& command) override {
    command.add_option("--script", m_Script, "JSON list of steps; see docs/levels.md")->required();
    command.add_option("--level", m_Level, "the level saved as the next to play before the menu opens (1 or more)")
        ->check(WholeIn(1, 1'000'000));
    command.add_flag("--window", m_Window, "play in a window, in real time, instead of headless");
    command.add_flag("--online", m_Online, "let the game's connection probe reach the network (default: offline)");
    command.add_option("--catalogue", m_Catalogue, "a catalogue file of its own (its maps beside it or in data/levels) instead of the game's");
  }

  int Run(const CommonOptions& options) override {
    std::vector<ScriptStep> steps;
    try {
      std::ifstream in(m_Script);
      if (!in) throw std::invalid_argument(fmt::format("{}: cannot read the script", m_Script));
      std::stringstream text;
      text << in.rdbuf();
      steps = ParseScript(text.str(), m_Script);
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      return 2;
    }
    auto engine = MakeToolEngine(options, m_Window);
    try {
      // A session as a player has it: the game's own test ads, and its store when one is named.
      platform::ads::AdsProvider::SetCurrent(platform::ads::MakeAdsProvider(options.ads));
      platform::WebRequests::SetOffline(!m_Online);
      if (!options.storeFile.empty()) platform::Store::SetCurrent(platform::SqliteStore::OpenOrRecover(options.storeFile));
      const int result = Play(*engine, std::move(steps));
      platform::Store::CloseCurrent();  // its last writes, and what a refusing disk cost
      return result;
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      return 1;
    }
  }

 private:
  int Play(platform::Engine& engine, std::vector<ScriptStep> steps) {
    FlowSession session(engine);
    LevelChoice choice;
    if (!m_Catalogue.empty()) {
      game::LevelCatalogue catalogue = LoadCatalogue(m_Catalogue);
      choice = {0, catalogue.Levels(), catalogue.TutorialLevels()};
    }
    choice.number = m_Level;
    session.OpenMenu(choice, game::GameMode::Regular);
    auto shoot = [&engine](const std::string& file) {
      auto graphics = platform::Graphics::Offscreen(1280, 720);
      platform::SceneRenderer renderer(*graphics);
      renderer.Draw(engine);
      platform::PngWriter::Write(file, graphics->ReadPixels());
    };
    ScriptRunner runner(session, std::move(steps), std::cout, shoot);
    if (m_Window) {
      WindowOptions window;
      window.beforeFrame = [&runner] { return runner.Advance(); };
      std::atomic<bool> interrupted{false};
      std::string why;
      if (!RunInWindow(engine, window, interrupted, why)) throw std::runtime_error(fmt::format("no window: {}", why));
    } else {
      while (runner.Advance() && !engine.QuitRequested()) session.Step();
    }
    runner.PrintEntries();
    platform::Store::Current().Flush();
    if (runner.Failure()) {
      std::cerr << m_Script << ": " << *runner.Failure() << "\n";
      return 1;
    }
    return 0;
  }

  std::string m_Script;
  int m_Level = 0;
  bool m_Window = false;
  bool m_Online = false;
  std::string m_Catalogue;
};

const bool registered = RegisterSubcommand(std::make_unique<PlayCommand>());

}  // namespace
}  // namespace app
