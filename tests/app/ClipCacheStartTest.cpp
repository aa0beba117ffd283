#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/RollhopCommand.h"

namespace {

namespace fs = std::filesystem;

// The game as a player starts it, with its clip cache in a folder of the test's own.
class ClipCacheStartTest : public ::testing::Test {
 protected:
  ClipCacheStartTest() : dir(fs::temp_directory_path() / ("rollhop-clipstart-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (const char* was = std::getenv("ROLLHOP_CACHE_DIR")) m_Previous = was;
  }
  ~ClipCacheStartTest() override {
    ::setenv("ROLLHOP_CACHE_DIR", m_Previous.c_str(), 1);
    fs::remove_all(dir);
  }
  int Run(const fs::path& cache, const std::string& command, const std::string& args) {
    ::setenv("ROLLHOP_CACHE_DIR", cache.c_str(), 1);
    return app_test::RunRollhop(command, args, dir, out, err);
  }
  static std::map<std::string, std::string> Files(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder)) files[e.path().filename()] = app_test::ReadFile(e.path());
    return files;
  }

  fs::path dir;
  std::string out, err;

 private:
  std::string m_Previous;
};

TEST_F(ClipCacheStartTest, TheGameStartsWithAnEmptyAFilledOrAnUnwritableCache) {
  std::ofstream(dir / "a-file") << "x";
  struct Case {
    const char* name;
    fs::path cache;
  };
  const Case cases[] = {
      {"empty", dir / "cache"},
      {"filled by the start before", dir / "cache"},
      {"below a file", dir / "a-file" / "cache"},
  };
  const std::string store = "--store '" + (dir / "store.sqlite3").string() + "'";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.cache, "", "--headless --frames 2 " + store), 0) << err;
    EXPECT_NE(err.find("start to first frame (headless): "), std::string::npos) << err;
    EXPECT_EQ(err.find("[error]"), std::string::npos) << err;
  }
  EXPECT_FALSE(Files(dir / "cache").empty());
}

// What a player hears is the same whether the clips were synthesized or read back.
TEST_F(ClipCacheStartTest, SoundsWrittenFromTheCacheAreThoseSynthesized) {
  ASSERT_EQ(Run(dir / "cache", "sounds", "--out '" + (dir / "cold").string() + "'"), 0) << err;
  ASSERT_EQ(Run(dir / "cache", "sounds", "--out '" + (dir / "warm").string() + "'"), 0) << err;
  auto cold = Files(dir / "cold"), warm = Files(dir / "warm");
  EXPECT_FALSE(cold.empty());
  EXPECT_TRUE(cold == warm);
  EXPECT_EQ(Files(dir / "cache").size(), cold.size());
}

}  // namespace
