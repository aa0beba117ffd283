#pragma once
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace app {

/// No usable game data folder: the message names the folder or folders tried.
class DataDirError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Whether dir holds the game data: its scenes/Menu.json is a file.
bool HoldsGameData(const std::filesystem::path& dir);

/// The given folder when it holds the game data; else a DataDirError naming it and the
/// option it came from.
std::filesystem::path CheckedDataDir(const std::filesystem::path& dir, const char* from);

/// The first of the candidates that holds the game data, lexically normal and without a
/// trailing slash. Empty candidates are skipped and a folder is tried once. When none holds
/// it, a DataDirError lists every folder tried, in order.
std::filesystem::path FirstDataDir(const std::vector<std::filesystem::path>& candidates);

/// The folder of the running program: from /proc/self/exe, else from argv0 when it names a
/// path; empty when neither tells.
std::filesystem::path ProgramDir(const char* argv0);

}  // namespace app
