#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/store/MemoryStore.h"
#include "platform/store/Store.h"

namespace platform {

/// The store in the browser: the page's IndexedDB database "rollhop", read whole before the
/// program starts, kept in memory, and written through: each write is its own IndexedDB
/// transaction, committed at once, so a reload or a closed tab keeps every write made before.
/// The browser finishes a write after the call returns; one that fails (the site's storage
/// full or refused) is logged once, and the game plays on from memory.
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
  /// Reports a write the browser refused since the last call.
  void Flush() override;

  using Store::GetInt;
  using Store::GetString;

 private:
  BrowserStore() = default;
  void ReportFailure();

  MemoryStore m_Values;
  bool m_Reported = false;
};

}  // namespace platform
