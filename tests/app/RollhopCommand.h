#pragma once
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace app_test {

/// The rollhop program built beside this test program.
inline std::filesystem::path Rollhop() {
  return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "src" / "rollhop";
}

/// The repository's docs folder, beside the game data the tests run with.
inline std::filesystem::path DocsDir() {
  const char* data = std::getenv("ROLLHOP_DATA_DIR");
  return std::filesystem::path(data ? data : "data") / ".." / "docs";
}

inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// Runs a shell command line with its standard output in `out` and its errors in `err`, kept
/// in `dir`; its exit code, or -1 when it did not exit.
inline int RunLine(const std::string& line, const std::filesystem::path& dir, std::string& out, std::string& err) {
  const std::filesystem::path outFile = dir / "out.txt", errFile = dir / "err.txt";
  std::string full = line + " > '" + outFile.string() + "' 2> '" + errFile.string() + "'";
  int status = std::system(full.c_str());
  out = ReadFile(outFile);
  err = ReadFile(errFile);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// Runs `rollhop COMMAND ARGS` (ARGS quoted as a shell reads them), as RunLine does.
inline int RunRollhop(const std::string& command, const std::string& args, const std::filesystem::path& dir,
                      std::string& out, std::string& err) {
  return RunLine("'" + Rollhop().string() + "' " + command + " " + args, dir, out, err);
}

}  // namespace app_test
