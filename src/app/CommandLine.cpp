#include "app/CommandLine.h"

#include "app/Options.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "platform/ads/MakeAdsProvider.h"
#include "platform/web/WebRequest.h"

#include "app/DataDir.h"
#include "app/GameRegistry.h"
#include "app/Subcommand.h"
#include "app/WindowHost.h"
#include "game/progress/LevelCatalogue.h"
#include "game/progress/RunRecorder.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/DataError.h"
#include "platform/store/SqliteStore.h"

namespace app {
namespace {

std::atomic<bool> g_Interrupted{false};

void OnSignal(int) { g_Interrupted = true; }

struct GameOptions {
  bool headless = false;
  bool fullscreen = false;
  std::string renderer = "auto";
  int64_t frames = 0;
  bool noGhost = false;
};

// The --ads names, from the list the provider maker gives.
std::vector<std::string> AdModes() {
  std::vector<std::string> names;
  std::string all = platform::ads::AdsProviderModes();
  for (size_t at = 0; at <= all.size();) {
    size_t comma = all.find(',', at);
    if (comma == std::string::npos) comma = all.size();
    std::string name = all.substr(at, comma - at);
    name.erase(0, name.find_first_not_of(' '));
    if (!name.empty()) names.push_back(name);
    at = comma + 1;
  }
  return names;
}

int RunGame(const CommonOptions& options, const GameOptions& game) {
  const auto startedAt = std::chrono::steady_clock::now();
  auto logStartTime = [startedAt](const char* where) {
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - startedAt;
    platform::Log::Info(fmt::format("start to first frame ({}): {:.1f} ms", where, took.count()));
  };
  const bool headless = game.headless;
  const int64_t frames = game.frames;
  ApplyLogLevel(options);
  std::filesystem::path dataDir = FindDataDir(options);

  RegisterGameComponents();
  platform::Engine engine;
  engine.SetDataDir(dataDir);
  platform::WebRequests::SetOffline(options.offline);
  try {
    platform::ads::AdsProvider::SetCurrent(platform::ads::MakeAdsProvider(options.ads));
  } catch (const std::exception& e) {
    platform::Log::Error(fmt::format("cannot start the test ads: {}", e.what()));
    return 2;
  }
  platform::Random::Seed(options.seedGiven ? options.seed : static_cast<uint64_t>(std::random_device{}()));
  std::filesystem::path storeFile =
      options.storeFile.empty() ? platform::DefaultStorePath() : std::filesystem::path(options.storeFile);
  platform::Store::SetCurrent(platform::SqliteStore::OpenOrRecover(storeFile));
  // Its last writes happen on the way out of here, while the log is still there to say what
  // a refusing disk cost.
  struct StoreCloser {
    ~StoreCloser() { platform::Store::CloseCurrent(); }
  } closeStore;
  ::game::components::RunRecorder::AllowGhost(!game.noGhost);
  // Headless nobody listens: probing the device would only slow the start.
  auto audio = platform::AudioSystem::Start(engine, !headless);

  try {
    // A game that cannot play a level it lists says so now, rather than when it gets there.
    game::LevelCatalogue::LoadDefault();
    engine.LoadSceneNow("Menu");
  } catch (const std::exception& e) {
    platform::Log::Error(fmt::format("cannot start: {}", e.what()));
    return 2;
  }
  platform::Log::Info(fmt::format("rollhop {} started; data from {}, store at {}", platform::Application::Version(),
                                  engine.DataDir().string(), storeFile.string()));

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  if (!headless) {
    WindowOptions window;
    window.fullscreen = game.fullscreen;
    window.softwareRenderer = game.renderer == "software";
    window.frames = frames;
    window.firstFrameShown = [&] { logStartTime("window"); };
    std::string why;
    if (RunInWindow(engine, window, g_Interrupted, why)) return 0;
    platform::Log::Info(fmt::format("no display ({}): running headless (stop with Ctrl-C)", why));
  }
  // A bounded headless run goes as fast as it can; an open-ended one keeps the frame rate.
  if (frames > 0) engine.SetTargetFrameRate(0);
  for (int64_t frame = 0; !engine.QuitRequested() && (frames <= 0 || frame < frames); ++frame) {
    if (g_Interrupted) engine.Quit();
    engine.Run(1);
    if (frame == 0) logStartTime("headless");
  }
  if (!engine.QuitRequested()) engine.Quit();
  return 0;
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
  CLI::App cli{"Rollhop: a one-tap physics platformer."};
  cli.fallthrough();  // common options may follow a command name
  cli.set_version_flag("--version", platform::Application::Version());
  CommonOptions options;
  GameOptions game;
  options.program = argc > 0 && argv[0] ? argv[0] : "";
  cli.add_option("--data-dir", options.dataDir,
                 fmt::format("game data folder (default: the first holding scenes/Menu.json of $ROLLHOP_DATA_DIR, "
                             "data/ and ../share/rollhop/data beside the program, {}, {})",
                             ROLLHOP_SOURCE_DATA_DIR, ROLLHOP_INSTALL_DATA_DIR));
  cli.add_option("--store", options.storeFile,
                 "persistent store file (default: $XDG_DATA_HOME/rollhop/store.sqlite3)");
  cli.add_option("--seed", options.seed, "seed of the game's random numbers (0 to 2^64-1)")
      ->check(Unsigned64())
      ->each([&](const std::string&) { options.seedGiven = true; });
  cli.add_option("--log-level", options.logLevel, "least level written to stderr (default: info for the game, error for the tools)")
      ->check(CLI::IsMember({"info", "error", "exception"}))
      ->each([&](const std::string&) { options.logLevelGiven = true; });
  cli.add_flag("--headless", game.headless, "run without a window");
  cli.add_option("--ads", options.ads, "the test ads: " + platform::ads::AdsProviderModes() + " (default normal)")
      ->check(CLI::IsMember(AdModes()));
  cli.add_flag("--offline", options.offline, "touch no network: the connection probe reads no connection");
  cli.add_flag("--fullscreen", game.fullscreen, "start full screen (F11 switches)");
  cli.add_flag("--no-ghost", game.noGhost, "do not show the ghost of the level's best run (the store's GhostOn: 0 does so always)");
  cli.add_option("--renderer", game.renderer, "auto: the GPU when there is one; software: always the CPU")
      ->check(CLI::IsMember({"auto", "software"}));
  cli.add_option("--frames", game.frames, "run this many frames, then exit (headless: as fast as possible; 0 to 1000000000)")
      ->check(WholeIn(0, 1'000'000'000));

  std::vector<std::pair<CLI::App*, Subcommand*>> commands;
  for (auto& command : Subcommands()) {
    CLI::App* sub = cli.add_subcommand(command->Name(), command->Description());
    command->Configure(*sub);
    commands.emplace_back(sub, command.get());
  }

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  try {
    for (auto& [sub, command] : commands)
      if (sub->parsed()) return command->Run(options);
    return RunGame(options, game);
  } catch (const DataDirError& e) {
    std::cerr << e.what() << "\n";
    return 2;
  } catch (const std::bad_alloc&) {
    std::cerr << "rollhop: out of memory\n";
    return 1;
  } catch (const std::exception& e) {
    // Whatever a command let through still ends as a message, not an abort.
    std::cerr << "rollhop: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace app
