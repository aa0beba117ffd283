#include "app/DataDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path Rollhop() { return fs::canonical("/proc/self/exe").parent_path().parent_path() / "src" / "rollhop"; }

class DataDirTest : public ::testing::Test {
 protected:
  DataDirTest() : dir(fs::temp_directory_path() / ("rollhop-datadir-" + std::to_string(::getpid()))) {
    fs::create_directories(dir);
  }
  ~DataDirTest() override { fs::remove_all(dir); }

  // A folder with the file that marks game data, or with a scenes/ folder that lacks it.
  fs::path Folder(const std::string& name, bool withMenu) {
    fs::path folder = dir / name;
    fs::create_directories(folder / "scenes");
    if (withMenu) std::ofstream(folder / "scenes" / "Menu.json") << "{}";
    return folder;
  }

  // Runs the program from `where` without $ROLLHOP_DATA_DIR, as a user does; keeps its output.
  int Run(const fs::path& where, const std::string& args) {
    std::string command = "cd '" + where.string() + "' && env -u ROLLHOP_DATA_DIR '" + Rollhop().string() + "' " +
                          args + " > '" + (dir / "out.txt").string() + "' 2>&1";
    return std::system(command.c_str());
  }
  std::string Output() {
    std::ifstream in(dir / "out.txt");
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path dir;
};

TEST_F(DataDirTest, TheFirstCandidateHoldingTheMenuSceneWins) {
  fs::path empty = dir / "empty", noMenu = Folder("no-menu", false), good = Folder("good", true),
           later = Folder("later", true);
  fs::create_directories(empty);
  struct Case {
    std::vector<fs::path> candidates;
    fs::path expected;
  };
  const Case cases[] = {
      {{good, later}, good},
      {{empty, noMenu, {}, later, good}, later},
      {{dir / "missing", good / "scenes" / ".."}, good},
  };
  for (const Case& c : cases) EXPECT_EQ(app::FirstDataDir(c.candidates), c.expected);
}

TEST_F(DataDirTest, WithoutDataEveryFolderTriedIsNamedOnce) {
  fs::path a = dir / "a", b = Folder("b", false);
  try {
    app::FirstDataDir({a, b, {}, b / ".", a});
    FAIL() << "no folder holds data";
  } catch (const app::DataDirError& e) {
    EXPECT_EQ(std::string(e.what()),
              "no game data found; looked in: " + a.string() + ", " + b.string() + " (use --data-dir DIR)");
  }
}

TEST_F(DataDirTest, AGivenFolderWithoutDataIsAnErrorNamingIt) {
  fs::path good = Folder("good", true);
  EXPECT_EQ(app::CheckedDataDir(good, "--data-dir"), good);
  for (const fs::path& bad : {dir / "missing", Folder("no-menu", false)}) {
    try {
      app::CheckedDataDir(bad, "--data-dir");
      FAIL() << bad;
    } catch (const app::DataDirError& e) {
      EXPECT_NE(std::string(e.what()).find("--data-dir " + bad.string() + ":"), std::string::npos) << e.what();
    }
  }
}

TEST_F(DataDirTest, TheProgramFindsItsDataFromAnUnrelatedFolder) {
  const std::string commands[] = {
      "--headless --frames 2 --store '" + (dir / "store.sqlite3").string() + "'",
      "render-level level01 --out '" + (dir / "level01.png").string() + "'",
      "graph",
  };
  for (const std::string& args : commands) EXPECT_EQ(Run(dir, args), 0) << args << "\n" << Output();
  EXPECT_TRUE(fs::exists(dir / "level01.png"));
}

TEST_F(DataDirTest, TheProgramNamesABogusDataFolder) {
  fs::path bogus = dir / "no such data";
  const std::string commands[] = {
      "--headless --frames 2 --store '" + (dir / "store.sqlite3").string() + "'",
      "render-level level01 --out '" + (dir / "level01.png").string() + "'",
      "sounds --out '" + (dir / "sounds").string() + "'",
  };
  for (const std::string& args : commands) {
    EXPECT_NE(Run(dir, "--data-dir '" + bogus.string() + "' " + args), 0) << args;
    EXPECT_NE(Output().find("--data-dir " + bogus.string() + ": no game data there"), std::string::npos)
        << args << "\n" << Output();
  }
  EXPECT_FALSE(fs::exists(dir / "level01.png"));
}

}  // namespace
