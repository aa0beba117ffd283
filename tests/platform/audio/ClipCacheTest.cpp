#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/AudioClips.h"
#include "platform/audio/ClipCache.h"
#include "platform/audio/EffectSynth.h"
#include "platform/audio/MusicSynth.h"
#include "platform/core/Log.h"
#include "platform/data/AssetFile.h"

namespace {

namespace fs = std::filesystem;
using platform::AudioClips;
using platform::ClipCache;
constexpr int Rate = AudioClips::SampleRate;

fs::path DataDir() {
  const char* dir = std::getenv("ROLLHOP_DATA_DIR");
  return dir ? dir : "data";
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// What the synthesizer makes of a clip's file, with no cache in the way.
std::vector<float> Fresh(const fs::path& dataDir, const std::string& name) {
  std::string folder = name.substr(0, name.find('/')), base = name.substr(name.find('/') + 1);
  fs::path file = dataDir / folder / (base + ".json");
  std::string text = ReadAll(file);
  return folder == "sounds" ? platform::SynthesizeEffect(platform::ParseEffect(text, file.string()), Rate)
                            : platform::SynthesizeMusic(platform::ParseMusic(text, file.string()), Rate);
}

uint64_t KeyOf(const fs::path& dataDir, const std::string& name) {
  std::string folder = name.substr(0, name.find('/')), base = name.substr(name.find('/') + 1);
  return ClipCache::Key(folder, Rate, ReadAll(dataDir / folder / (base + ".json")));
}

class ClipCacheTest : public ::testing::Test {
 protected:
  ClipCacheTest() : dir(fs::temp_directory_path() / ("rollhop-clips-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    ClipCache::SetFolder(dir / "cache");
    AudioClips::ClearCache();
  }
  ~ClipCacheTest() override {
    AudioClips::ClearCache();
    ClipCache::SetFolder(ClipCache::DefaultFolder());
    fs::remove_all(dir);
  }
  // Loads as a new run would: nothing kept in memory from before.
  std::vector<float> LoadAfresh(const std::string& name, const fs::path& data = DataDir()) {
    AudioClips::ClearCache();
    return AudioClips::Load(data, name)->Samples();
  }

  fs::path dir;
  platform::LogCapture log;
};

TEST_F(ClipCacheTest, AStoredClipReadsBackAsTheSynthesizerMadeIt) {
  for (std::string name : {"sounds/jump", "sounds/dead", "music/cave"}) {
    SCOPED_TRACE(name);
    std::vector<float> fresh = Fresh(DataDir(), name);
    EXPECT_EQ(LoadAfresh(name), fresh);  // a miss: synthesized and stored
    fs::path file = ClipCache::FileFor(KeyOf(DataDir(), name));
    ASSERT_TRUE(fs::exists(file));
    auto stored = ClipCache::Read(KeyOf(DataDir(), name), Rate);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, fresh);
    EXPECT_EQ(LoadAfresh(name), fresh);  // a hit
  }
  // Only whole files are left in the folder.
  for (const auto& entry : fs::directory_iterator(dir / "cache")) EXPECT_EQ(entry.path().extension(), ".clip");
}

TEST_F(ClipCacheTest, AHitIsReadFromTheFileNotSynthesizedAgain) {
  const std::string name = "sounds/touch";
  const uint64_t key = KeyOf(DataDir(), name);
  std::vector<float> planted = {0.25f, -0.5f, 0.125f};
  ASSERT_TRUE(ClipCache::Write(key, Rate, planted));
  EXPECT_EQ(LoadAfresh(name), planted);
}

// A hit reads only the length at load; the samples come when first played.
TEST_F(ClipCacheTest, AFileGoneBeforeTheFirstPlayIsSynthesizedThen) {
  const std::string name = "music/rush";
  const std::vector<float> fresh = Fresh(DataDir(), name);
  LoadAfresh(name);
  AudioClips::ClearCache();
  platform::AudioClipPtr clip = AudioClips::Load(DataDir(), name);
  EXPECT_EQ(clip->SampleCount(), fresh.size());
  fs::remove(ClipCache::FileFor(KeyOf(DataDir(), name)));
  EXPECT_EQ(clip->Samples(), fresh);
  EXPECT_TRUE(fs::exists(ClipCache::FileFor(KeyOf(DataDir(), name))));
}

TEST_F(ClipCacheTest, ADamagedOrForeignFileIsIgnoredAndWrittenAnew) {
  const std::string name = "sounds/spawn";
  const uint64_t key = KeyOf(DataDir(), name);
  const std::vector<float> fresh = Fresh(DataDir(), name);
  struct Case {
    const char* name;
    std::function<std::string(const std::string&)> damage;  // of a good file's bytes
  };
  const std::vector<Case> cases = {
      {"empty", [](const std::string&) { return std::string(); }},
      {"header cut short", [](const std::string& b) { return b.substr(0, 20); }},
      {"samples cut short", [](const std::string& b) { return b.substr(0, b.size() / 2); }},
      {"one byte too many", [](const std::string& b) { return b + '\0'; }},
      {"a sample changed", [](const std::string& b) {
         std::string d = b;
         d[d.size() - 7] ^= 0x10;
         return d;
       }},
      {"text", [](const std::string&) { return std::string("not a clip at all, but long enough to look like one"); }},
      {"another clip's file", [&](const std::string&) {
         uint64_t other = KeyOf(DataDir(), "sounds/win");
         ClipCache::Write(other, Rate, {0.5f, 0.5f});
         return ReadAll(ClipCache::FileFor(other));
       }},
      {"another sample rate", [&](const std::string&) {
         ClipCache::Write(key, 22050, {0.5f, 0.5f});
         return ReadAll(ClipCache::FileFor(key));
       }},
  };
  LoadAfresh(name);
  const std::string good = ReadAll(ClipCache::FileFor(key));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAll(ClipCache::FileFor(key), c.damage(good));
    EXPECT_FALSE(ClipCache::Read(key, Rate) && *ClipCache::Read(key, Rate) == fresh);
    EXPECT_EQ(LoadAfresh(name), fresh);
    EXPECT_EQ(ReadAll(ClipCache::FileFor(key)), good);
  }
}

TEST_F(ClipCacheTest, AnEditedParameterFileIsSynthesizedAgain) {
  fs::path data = dir / "data";
  fs::create_directories(data / "sounds");
  const std::string before = R"({"wave": "sine", "frequency": 440, "sustain": 0.05, "decay": 0.05})";
  const std::string after = R"({"wave": "sine", "frequency": 660, "sustain": 0.05, "decay": 0.05})";
  WriteAll(data / "sounds" / "beep.json", before);
  EXPECT_EQ(LoadAfresh("sounds/beep", data), Fresh(data, "sounds/beep"));
  WriteAll(data / "sounds" / "beep.json", after);
  EXPECT_EQ(LoadAfresh("sounds/beep", data), Fresh(data, "sounds/beep"));
  EXPECT_NE(Fresh(data, "sounds/beep"), platform::SynthesizeEffect(platform::ParseEffect(before, "before"), Rate));
}

TEST_F(ClipCacheTest, AFolderThatCannotBeWrittenOnlyCostsTheSynthesis) {
  fs::create_directories(dir);
  WriteAll(dir / "a-file", "x");  // a folder below a file can't be made, not even by root
  for (fs::path folder : {dir / "a-file" / "cache", fs::path()}) {
    SCOPED_TRACE(folder.string());
    ClipCache::SetFolder(folder);
    EXPECT_EQ(LoadAfresh("sounds/jump"), Fresh(DataDir(), "sounds/jump"));
    EXPECT_EQ(LoadAfresh("music/rush"), Fresh(DataDir(), "music/rush"));
  }
  EXPECT_EQ(log.Messages(platform::LogLevel::Error), std::vector<std::string>{});
  EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "not writable"));
}

// A run killed mid-write leaves its temporary file; the next run to use the folder removes
// those old enough to be nobody's write in progress, and nothing else.
TEST_F(ClipCacheTest, StaleTemporaryFilesOfUnfinishedWritesGoWhenTheCacheOpens) {
  const fs::path cache = dir / "cache";
  fs::create_directories(cache);
  const auto now = fs::file_time_type::clock::now();
  struct Case {
    std::string name;
    std::chrono::seconds age;
    bool stays;
  };
  const Case cases[] = {
      {"0123456789abcdef.clip.4242.0.tmp", std::chrono::minutes(5), false},  // a killed write
      {"0123456789abcdef.clip.4242.1.tmp", std::chrono::seconds(5), true},   // maybe still being written
      {"0123456789abcdef.clip", std::chrono::minutes(5), true},              // a stored clip
      {"notes.tmp", std::chrono::minutes(5), true},                          // not the cache's
      {"0123456789abcdeg.clip.1.0.tmp", std::chrono::minutes(5), true},      // not a key it makes
  };
  for (const Case& c : cases) {
    WriteAll(cache / c.name, "partial");
    fs::last_write_time(cache / c.name, now - c.age);
  }
  ClipCache::SetFolder(cache);
  EXPECT_EQ(ClipCache::Folder(), cache);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(cache / c.name), c.stays) << c.name;
  // A clip stored now is not swept by a later use of the same folder.
  EXPECT_EQ(LoadAfresh("sounds/jump"), Fresh(DataDir(), "sounds/jump"));
  EXPECT_TRUE(fs::exists(ClipCache::FileFor(KeyOf(DataDir(), "sounds/jump"))));
}

}  // namespace
