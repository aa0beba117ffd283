// `rollhop sounds --out DIR`: every effect and track as a WAV file, to listen to while tuning
// their parameter files.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/Subcommand.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/WaveFile.h"
#include "platform/data/DataError.h"

namespace app {
namespace {

// A clip that fails to load or to be written is reported and counted while the loop goes on, so
// one broken parameter file costs one WAV and an exit code of 1.
class SoundsCommand final : public Subcommand {
 public:
  const char* Name() const override { return "sounds"; }
  const char* Description() const override { return "write every sound effect and music track as a WAV file"; }

  void Configure(CLI::App& command) override {
    command.add_option("--out", m_Out, "folder for the WAV files (made when missing)")->required();
  }

  int Run(const CommonOptions& options) override {
    ApplyLogLevel(options);
    std::filesystem::path data = FindDataDir(options);
    std::error_code ec;
    // A folder that already exists leaves ec clear, so a repeated run into the same place goes on.
    std::filesystem::create_directories(m_Out, ec);
    if (ec) {
      std::cerr << fmt::format("cannot make {}: {}\n", m_Out, ec.message());
      return 1;
    }
    int failures = 0, written = 0;
    for (const char* folder : {"sounds", "music"}) {
      for (const std::string& name : Names(data / folder)) {
        std::string clipName = fmt::format("{}/{}", folder, name);
        try {
          auto clip = platform::AudioClips::Load(data, clipName);
          // The folder prefix keeps an effect and a track with the same stem apart:
          // sounds/win.json becomes sounds-win.wav, music/win.json becomes music-win.wav.
          auto file = std::filesystem::path(m_Out) / fmt::format("{}-{}.wav", folder, name);
          platform::WriteWaveFile(*clip, file);
          std::cout << fmt::format("{}  {:.2f} s\n", file.string(), clip->Length());
          ++written;
        } catch (const std::exception& e) {
          std::cerr << e.what() << "\n";
          ++failures;
        }
      }
    }
    // Both counts are zero only when no parameter file was found; files that were found but failed
    // have printed their own errors.
    if (written == 0 && failures == 0) {
      std::cerr << fmt::format("no sounds or music to write: {} has no sounds/*.json or music/*.json\n", data.string());
      return 1;
    }
    return failures == 0 ? 0 : 1;
  }

 private:
  static std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With ec passed, a missing folder gives an end iterator instead of an exception, so the list
    // stays empty and the other folder is still handled.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
      if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting keeps the report in the same order from run to run.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string m_Out;
};

const bool registered = RegisterSubcommand(std::make_unique<SoundsCommand>());

}  // namespace
}  // namespace app
