#pragma once
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/render/PngWriter.h"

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

/// A picture the program wrote, as its PNG writer stores it.
inline platform::PngImage ReadPicture(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), {}};
  return platform::PngWriter::DecodeStored({bytes.begin(), bytes.end()});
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

/// A 20 x 10 map in `dir`/hazard.tmj: a floor two rows high, the hero's start at cell (3, 2), a
/// hazard on the floor at cell 10, the exit over cells 15..16. The hero runs into the hazard,
/// dies and comes back.
inline std::filesystem::path WriteHazardLevel(const std::filesystem::path& dir) {
  using Json = nlohmann::json;
  Json objects = Json::array({
      {{"id", 1}, {"type", "Block"}, {"x", 0}, {"y", 256}, {"width", 640}, {"height", 64}},
      {{"id", 2}, {"type", "HeroStart"}, {"x", 112}, {"y", 240}, {"point", true}},
      {{"id", 3}, {"type", "Hazard"}, {"name", "Spikes"}, {"x", 320}, {"y", 224}, {"width", 32}, {"height", 32}},
      {{"id", 4}, {"type", "LevelEnd"}, {"x", 480}, {"y", 160}, {"width", 64}, {"height", 96}},
  });
  Json layer = {{"name", "Regular"}, {"type", "objectgroup"}, {"visible", true}, {"opacity", 1}, {"objects", objects}};
  Json map = {{"type", "map"}, {"orientation", "orthogonal"}, {"tilewidth", 32}, {"tileheight", 32},
              {"width", 20}, {"height", 10}, {"layers", Json::array({layer})}};
  std::filesystem::path file = dir / "hazard.tmj";
  std::ofstream(file) << map.dump();
  return file;
}

}  // namespace app_test
