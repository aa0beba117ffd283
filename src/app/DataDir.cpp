/*
 * Finds and checks the game data folder, taking scenes/Menu.json as the sign of one. FirstDataDir
 * and CheckedDataDir both rest on HoldsGameData and throw DataDirError when it fails, while
 * ProgramDir reports failure as an empty path, which FirstDataDir skips.
 */
#include "app/DataDir.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

namespace app {

namespace fs = std::filesystem;

bool HoldsGameData(const fs::path& dir) {
  // The error_code overload makes an unreadable or missing path count as no data instead of
  // throwing.
  std::error_code ec;
  return !dir.empty() && fs::is_regular_file(dir / "scenes" / "Menu.json", ec);
}

fs::path CheckedDataDir(const fs::path& dir, const char* from) {
  if (!HoldsGameData(dir))
    throw DataDirError(fmt::format("{} {}: no game data there ({} is missing)", from, dir.string(),
                                   (dir / "scenes" / "Menu.json").string()));
  return dir;
}

fs::path FirstDataDir(const std::vector<fs::path>& candidates) {
  std::vector<fs::path> tried;
  for (const fs::path& candidate : candidates) {
    if (candidate.empty()) continue;
    fs::path dir = candidate.lexically_normal();
    // The second test leaves the root "/" alone. "./data/" normalizes to "data/" and then "data",
    // so it is not tried again after "data".
    if (!dir.has_filename() && dir.has_relative_path()) dir = dir.parent_path();  // "data/" is "data"
    if (std::find(tried.begin(), tried.end(), dir) != tried.end()) continue;
    if (HoldsGameData(dir)) return dir;
    tried.push_back(std::move(dir));
  }
  std::vector<std::string> names;
  for (const fs::path& dir : tried) names.push_back(dir.string());
  throw DataDirError(fmt::format("no game data found; looked in: {} (use --data-dir DIR)",
                                 names.empty() ? std::string("nowhere") : fmt::format("{}", fmt::join(names, ", "))));
}

fs::path ProgramDir(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && exe.is_absolute()) return exe.parent_path();
  // Without /proc, argv[0] tells where the program is only when it holds a path.
  std::string given = argv0 ? argv0 : "";
  // A bare name was found through PATH, so resolving it against the working directory would give a
  // wrong folder.
  if (given.find('/') == std::string::npos) return {};
  fs::path program = fs::weakly_canonical(fs::absolute(given, ec), ec);
  return ec ? fs::path() : program.parent_path();
}

}  // namespace app
