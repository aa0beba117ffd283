#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

#include "platform/store/Store.h"

namespace platform {

/// A store that lives in memory only: the default store, the store of tests and headless
/// runs, and the fallback when no file can be opened. Nothing survives the process.
class MemoryStore final : public Store {
 public:
  std::optional<int32_t> GetInt(std::string_view key) const override;
  std::optional<std::string> GetString(std::string_view key) const override;
  void SetInt(std::string_view key, int32_t value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;

  using Value = std::variant<int32_t, std::string>;
  /// Every key with its value, in key order.
  void ForEach(const std::function<void(const std::string& key, const Value& value)>& visit) const {
    for (const auto& [key, value] : m_Values) visit(key, value);
  }

  using Store::GetInt;
  using Store::GetString;

 private:
  std::map<std::string, Value, std::less<>> m_Values;
};

}  // namespace platform
