#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/TestFiles.h"

namespace platform {
namespace {

struct MemoryBackend {
  std::unique_ptr<Store> Make() { return std::make_unique<MemoryStore>(); }
};

struct SqliteBackend {
  storetest::ScratchDir dir;
  std::unique_ptr<Store> Make() { return SqliteStore::Open(dir.Path() / "store.sqlite3"); }
};

template <class Backend>
class StoreTest : public ::testing::Test {
 protected:
  Backend m_Backend;
  std::unique_ptr<Store> m_Store = m_Backend.Make();
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend>;
TYPED_TEST_SUITE(StoreTest, Backends);

const std::string NulInside("a\0b", 3);

TYPED_TEST(StoreTest, IntsRoundTrip) {
  const std::pair<std::string, int32_t> cases[] = {
      {"zero", 0},
      {"one", 1},
      {"minus", -1},
      {"min", INT32_MIN},
      {"max", INT32_MAX},
      {"", 42},
      {"it's \"quoted\"; DROP TABLE store; --", 7},
      {NulInside, 9},
  };
  for (const auto& [key, value] : cases) this->m_Store->SetInt(key, value);
  for (const auto& [key, value] : cases) {
    EXPECT_EQ(this->m_Store->GetInt(key), value) << key;
    EXPECT_FALSE(this->m_Store->GetString(key)) << key;
  }
}

TYPED_TEST(StoreTest, StringsRoundTrip) {
  const std::pair<std::string, std::string> cases[] = {
      {"empty", ""},
      {"word", "hello"},
      {"digits", "5"},
      {"nul", NulInside},
      {"utf8", "h\xC3\xA9llo \xE2\x9C\x93"},
      {"long", std::string(100'000, 'x')},
      {"sql", "'); DELETE FROM store; --"},
  };
  for (const auto& [key, value] : cases) this->m_Store->SetString(key, value);
  for (const auto& [key, value] : cases) {
    EXPECT_EQ(this->m_Store->GetString(key), value) << key;
    EXPECT_FALSE(this->m_Store->GetInt(key)) << key;
  }
}

TYPED_TEST(StoreTest, AbsentKeyGivesNothingOrTheFallback) {
  Store& store = *this->m_Store;
  EXPECT_FALSE(store.HasKey("missing"));
  EXPECT_FALSE(store.GetInt("missing"));
  EXPECT_FALSE(store.GetString("missing"));
  EXPECT_EQ(store.GetInt("missing", 3), 3);
  EXPECT_EQ(store.GetString("missing", "dflt"), "dflt");
}

TYPED_TEST(StoreTest, OverwriteReplacesValueAndType) {
  Store& store = *this->m_Store;
  store.SetInt("k", 1);
  store.SetInt("k", 2);
  EXPECT_EQ(store.GetInt("k"), 2);

  store.SetString("k", "two");
  EXPECT_FALSE(store.GetInt("k"));
  EXPECT_EQ(store.GetString("k"), "two");

  store.SetInt("k", 3);
  EXPECT_EQ(store.GetInt("k"), 3);
  EXPECT_FALSE(store.GetString("k"));
}

TYPED_TEST(StoreTest, DeleteKeyAndDeleteAll) {
  Store& store = *this->m_Store;
  store.SetInt("a", 1);
  store.SetString("b", "2");
  store.SetInt("c", 3);

  store.DeleteKey("b");
  store.DeleteKey("never-there");
  EXPECT_TRUE(store.HasKey("a"));
  EXPECT_FALSE(store.HasKey("b"));
  EXPECT_TRUE(store.HasKey("c"));

  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_FALSE(store.HasKey("c"));

  store.SetInt("a", 4);
  EXPECT_EQ(store.GetInt("a"), 4);
}

TEST(CurrentStoreTest, DefaultsToMemoryAndSwaps) {
  auto fresh = std::make_unique<MemoryStore>();
  Store* freshAddress = fresh.get();
  std::unique_ptr<Store> previous = Store::SetCurrent(std::move(fresh));
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(&Store::Current(), freshAddress);

  Store::Current().SetInt("k", 1);
  EXPECT_FALSE(previous->HasKey("k"));

  // A null store would leave Current() pointing at nothing.
  std::unique_ptr<Store> back = Store::SetCurrent(nullptr);
  EXPECT_EQ(back.get(), freshAddress);
  EXPECT_FALSE(Store::Current().HasKey("k"));

  Store::SetCurrent(std::move(previous));
}

}  // namespace
}  // namespace platform
