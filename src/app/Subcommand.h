#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace platform {
class Engine;
}

namespace app {

/// Options every command takes.
struct CommonOptions {
  std::string program;  // argv[0], for finding the data beside the program without /proc
  std::string dataDir;
  std::string storeFile;
  uint64_t seed = 0;
  bool seedGiven = false;
  std::string logLevel = "info";
  bool logLevelGiven = false;
  /// The test ads' behaviour (the game in a window or headless; tools never show ads).
  std::string ads = "normal";
  /// Nothing touches the network.
  bool offline = false;
};

/// A command of the rollhop front end (`rollhop graph`, `rollhop simulate`, …). Each lives in
/// its own file in app/ and registers itself with RegisterSubcommand at start-up.
class Subcommand {
 public:
  virtual ~Subcommand() = default;
  virtual const char* Name() const = 0;
  virtual const char* Description() const = 0;
  /// Declares the command's own options on its CLI11 subcommand.
  virtual void Configure(CLI::App& command) = 0;
  /// Runs the command; returns the exit code.
  virtual int Run(const CommonOptions& options) = 0;
};

/// For a file-scope `static const bool registered = RegisterSubcommand(std::make_unique<X>());`
bool RegisterSubcommand(std::unique_ptr<Subcommand> command);
std::vector<std::unique_ptr<Subcommand>>& Subcommands();

/// The data folder: --data-dir when given (an error when it holds no game data), else the
/// first of these that holds the data: $ROLLHOP_DATA_DIR, data/ beside the program,
/// ../share/rollhop/data beside it, the source tree's data/, the installed data folder.
/// Throws DataDirError naming what was tried.
std::filesystem::path FindDataDir(const CommonOptions& options);
/// Applies the log level option to the log.
void ApplyLogLevel(const CommonOptions& options);
/// An engine for a tool run: every component kind registered, the data folder set, an
/// in-memory store, a virtual clock (so runs are repeatable), seeded random numbers.
std::unique_ptr<platform::Engine> MakeToolEngine(const CommonOptions& options, bool realClock = false);

}  // namespace app
