#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// The persistent key-value store of integers and strings. A key holds one value; writing
/// an int over a string (or the reverse) replaces it. Writes never throw: a write is durable
/// when it returns, unless the backend refused it (disk full, file locked by another
/// process); then the change is kept in memory, reads see it, IsUnsaved tells, and the store
/// tries it again on its own until it lands.
class Store {
 public:
  virtual ~Store() = default;

  virtual std::optional<int32_t> GetInt(std::string_view key) const = 0;
  virtual std::optional<std::string> GetString(std::string_view key) const = 0;
  virtual void SetInt(std::string_view key, int32_t value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  /// Tries the unsaved changes once more and puts everything written so far into the store's
  /// main file, for when the application may be stopped from outside (sent to the background).
  virtual void Flush() {}
  /// True while a change to `key` is kept in memory only, waiting to be saved.
  virtual bool IsUnsaved(std::string_view /*key*/) const { return false; }
  /// True while any change is kept in memory only.
  virtual bool HasUnsavedChanges() const { return false; }
  /// The last try as the application ends: waits out a lock once more, and logs which keys
  /// are lost when the backend still refuses them.
  virtual void FinishWrites() {}

  int32_t GetInt(std::string_view key, int32_t fallback) const { return GetInt(key).value_or(fallback); }
  std::string GetString(std::string_view key, std::string_view fallback) const {
    auto v = GetString(key);
    return v ? *v : std::string(fallback);
  }

  /// The store the game uses; an in-memory one until the application sets another.
  static Store& Current();
  /// Replaces the current store; returns the previous one.
  static std::unique_ptr<Store> SetCurrent(std::unique_ptr<Store> store);
  /// Finishes the current store's writes and closes it while the process is whole (not in
  /// its static destruction); an in-memory store takes its place.
  static void CloseCurrent();
};

}  // namespace platform
