/*
 * Holds the list that commands add themselves to during static initialisation, and turns the
 * common options into what a command needs to start. MakeToolEngine builds on the two helpers
 * before it: it sets the log level first, then finds the data folder and hands it to the headless
 * engine with the seed.
 */
#include "app/Subcommand.h"

#include <cstdlib>

#include "app/DataDir.h"
#include "app/LevelHarness.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace app {

std::vector<std::unique_ptr<Subcommand>>& Subcommands() {
  // Built on the first call, so a registration from another file's static initialiser finds a live
  // list whatever order those initialisers run in.
  static std::vector<std::unique_ptr<Subcommand>> commands;
  return commands;
}

bool RegisterSubcommand(std::unique_ptr<Subcommand> command) {
  Subcommands().push_back(std::move(command));
  return true;
}

std::filesystem::path FindDataDir(const CommonOptions& options) {
  if (!options.dataDir.empty()) return CheckedDataDir(options.dataDir, "--data-dir");
  std::vector<std::filesystem::path> candidates;
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("ROLLHOP_DATA_DIR"); env && *env) candidates.emplace_back(env);
  if (std::filesystem::path program = ProgramDir(options.program.c_str()); !program.empty()) {
    candidates.push_back(program / "data");
    candidates.push_back(program / ".." / "share" / "rollhop" / "data");
  }
  candidates.emplace_back(ROLLHOP_SOURCE_DATA_DIR);
  candidates.emplace_back(ROLLHOP_INSTALL_DATA_DIR);
  return FirstDataDir(candidates);
}

void ApplyLogLevel(const CommonOptions& options) {
  // A name other than "error" or "exception" falls through to Info.
  platform::Log::SetMinimumLevel(options.logLevel == "error"       ? platform::LogLevel::Error
                                 : options.logLevel == "exception" ? platform::LogLevel::Exception
                                                                   : platform::LogLevel::Info);
}

std::unique_ptr<platform::Engine> MakeToolEngine(const CommonOptions& options, bool realClock) {
  // A tool's output is its report or picture: the game's running commentary (the offline
  // analytics printing what it would send) stays out of it unless asked for.
  CommonOptions quiet = options;
  if (!options.logLevelGiven) quiet.logLevel = "error";
  ApplyLogLevel(quiet);
  // Without --seed the seed is 0, so plain runs repeat each other.
  return MakeHeadlessEngine(FindDataDir(options), options.seedGiven ? options.seed : 0, realClock);
}

}  // namespace app
