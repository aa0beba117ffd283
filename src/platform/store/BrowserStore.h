#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/store/MemoryStore.h"
#include "platform/store/Store.h"
#include "platform/store/StoreRetry.h"

namespace platform {

/// The store in the browser: the page's IndexedDB database "rollhop", read whole before the
/// program starts, kept in memory, and written through: each write is its own IndexedDB
/// transaction, committed at once, so a reload or a closed tab keeps every write made before.
/// The browser finishes a write after the call returns; one that fails (the site's storage
/// full or refused) is logged once, the game plays on from memory, and from then on the store
/// is unsaved: it writes everything it holds again, as one transaction, on the next write, on
/// Flush and every StoreRetry::IntervalSeconds, until such a rewrite lands.
class BrowserStore final : public Store {
 public:
  /// The store as the page read it. Entries of a shape this game never writes are logged and
  /// left out; without IndexedDB (refused, private browsing) the store lives in memory only,
  /// which is logged.
  static std::unique_ptr<BrowserStore> Open();

  std::optional<int32_t> GetInt(std::string_view key) const override { return m_Values.GetInt(key); }
  std::optional<std::string> GetString(std::string_view key) const override { return m_Values.GetString(key); }
  void SetInt(std::string_view key, int32_t value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override { return m_Values.HasKey(key); }
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  /// Notes a write the browser refused since the last call, and tries an unsaved store again.
  void Flush() override;
  /// A refused write is only seen a moment after it was made, so a change reads as unsaved
  /// from then on until the store's rewrite lands; every key at once, since the rewrite is whole.
  bool IsUnsaved(std::string_view /*key*/) const override { return m_Unsaved; }
  bool HasUnsavedChanges() const override { return m_Unsaved; }

  using Store::GetInt;
  using Store::GetString;

 private:
  BrowserStore() = default;
  /// Writes one change through, or the whole store when it is unsaved.
  void Write(int kind, std::string_view key, int number, std::string_view text);
  /// Takes what the browser said of the writes since the last call; with `rewrite`, starts
  /// a rewrite of an unsaved store when none is under way.
  void Check(bool rewrite = true);
  void Rewrite();

  MemoryStore m_Values;
  bool m_Unsaved = false;
  /// The number of the last rewrite started, and whether its answer is still to come.
  int m_Rewrites = 0;
  bool m_Rewriting = false;
  StoreRetry m_Retry{[this] { Check(); }};
};

}  // namespace platform
