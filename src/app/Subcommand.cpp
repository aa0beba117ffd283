#include "app/Subcommand.h"

#include <cstdlib>

#include "app/GameRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/store/MemoryStore.h"

namespace app {

std::vector<std::unique_ptr<Subcommand>>& Subcommands() {
  static std::vector<std::unique_ptr<Subcommand>> commands;
  return commands;
}

bool RegisterSubcommand(std::unique_ptr<Subcommand> command) {
  Subcommands().push_back(std::move(command));
  return true;
}

std::filesystem::path FindDataDir(const std::string& given) {
  if (!given.empty()) return given;
  if (const char* env = std::getenv("ROLLHOP_DATA_DIR"); env && *env) return env;
  // Run from the build tree or the repository: look upward for data/scenes.
  std::error_code ec;
  for (auto dir = std::filesystem::current_path(ec); !dir.empty(); dir = dir.parent_path()) {
    if (std::filesystem::is_directory(dir / "data" / "scenes", ec)) return dir / "data";
    if (dir == dir.parent_path()) break;
  }
  return "data";
}

void ApplyLogLevel(const CommonOptions& options) {
  platform::Log::SetMinimumLevel(options.logLevel == "error"       ? platform::LogLevel::Error
                                 : options.logLevel == "exception" ? platform::LogLevel::Exception
                                                                   : platform::LogLevel::Info);
}

std::unique_ptr<platform::Engine> MakeToolEngine(const CommonOptions& options) {
  ApplyLogLevel(options);
  RegisterGameComponents();
  auto engine = std::make_unique<platform::Engine>(std::make_unique<platform::VirtualClock>());
  engine->SetDataDir(FindDataDir(options.dataDir));
  platform::Random::Seed(options.seedGiven ? options.seed : 0);
  platform::Store::SetCurrent(std::make_unique<platform::MemoryStore>());
  return engine;
}

}  // namespace app
