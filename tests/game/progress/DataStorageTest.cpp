#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/progress/DataStorage.h"
#include "platform/store/MemoryStore.h"

namespace game {
namespace {

using platform::Store;

class DataStorageTest : public ::testing::Test {
 protected:
  void SetUp() override { m_Previous = Store::SetCurrent(std::make_unique<platform::MemoryStore>()); }
  void TearDown() override { Store::SetCurrent(std::move(m_Previous)); }
  Store& Stored() { return Store::Current(); }

 private:
  std::unique_ptr<Store> m_Previous;
};

TEST_F(DataStorageTest, FreshInstall) {
  EXPECT_TRUE(DataStorage::IsFirstRun());
  EXPECT_FALSE(DataStorage::IsFirstRun());

  EXPECT_TRUE(DataStorage::IsSoundOn());
  EXPECT_TRUE(DataStorage::IsMusicOn());
  EXPECT_FALSE(DataStorage::IsHighQuality());
  EXPECT_EQ(Stored().GetInt("SoundOn"), 1);
  EXPECT_EQ(Stored().GetInt("MusicOn"), 1);
  EXPECT_EQ(Stored().GetInt("HighQuality"), 0);

  EXPECT_EQ(DataStorage::GetSavedLevel(), DataStorage::FirstLevel);
  EXPECT_FALSE(Stored().HasKey("Level"));
}

TEST_F(DataStorageTest, ClearedStoreIsAFirstRunAgain) {
  EXPECT_TRUE(DataStorage::IsFirstRun());
  Stored().DeleteAll();
  EXPECT_TRUE(DataStorage::IsFirstRun());
  EXPECT_FALSE(DataStorage::IsFirstRun());
}

struct Switch {
  const char* key;
  bool (*read)();
  void (*write)(bool);
  bool byDefault;
};

class DataStorageSwitchTest : public DataStorageTest, public ::testing::WithParamInterface<Switch> {};

TEST_P(DataStorageSwitchTest, AbsentReadsAndWritesTheDefault) {
  const Switch& s = GetParam();
  EXPECT_EQ(s.read(), s.byDefault);
  EXPECT_EQ(Stored().GetInt(s.key), s.byDefault ? 1 : 0);
}

TEST_P(DataStorageSwitchTest, OnlyAStoredOneReadsOn) {
  const Switch& s = GetParam();
  const std::pair<int32_t, bool> cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
  for (auto [stored, on] : cases) {
    Stored().SetInt(s.key, stored);
    EXPECT_EQ(s.read(), on) << s.key << " = " << stored;
    EXPECT_EQ(Stored().GetInt(s.key), stored) << "a present value is only read";
  }
  Stored().SetString(s.key, "1");
  EXPECT_FALSE(s.read()) << s.key << " = \"1\"";
}

TEST_P(DataStorageSwitchTest, WritesOneOrZero) {
  const Switch& s = GetParam();
  for (bool on : {true, false, true}) {
    s.write(on);
    EXPECT_EQ(Stored().GetInt(s.key), on ? 1 : 0);
    EXPECT_EQ(s.read(), on);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Switches, DataStorageSwitchTest,
    ::testing::Values(Switch{"HighQuality", DataStorage::IsHighQuality, DataStorage::SetHighQuality, false},
                      Switch{"SoundOn", DataStorage::IsSoundOn, DataStorage::SetSoundOn, true},
                      Switch{"MusicOn", DataStorage::IsMusicOn, DataStorage::SetMusicOn, true}),
    [](const auto& info) { return std::string(info.param.key); });

TEST_F(DataStorageTest, SavedLevelRoundTrip) {
  for (int32_t level : {1, 7, 40}) {
    DataStorage::SetLevel(level);
    EXPECT_EQ(Stored().GetInt("Level"), level);
    EXPECT_EQ(DataStorage::GetSavedLevel(), level);
  }
}

}  // namespace
}  // namespace game
