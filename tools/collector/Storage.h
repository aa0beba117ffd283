#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collector/Validation.h"

namespace collector {

/// Whom a token was handed to, and for which game.
struct TokenOwner {
  int64_t playerId = 0;
  std::string game;
  std::string version;
};

/// An event as the report reads it back.
struct StoredEvent {
  int64_t playerId = 0;
  std::string name;
  std::string paramsJson;
};

/// Where the collector keeps players, token hashes and events. Tokens reach it hashed only.
/// Every method is safe to call from several threads; failures throw std::runtime_error.
class Storage {
 public:
  virtual ~Storage() = default;

  /// Whether the database answers a trivial query. Never throws.
  virtual bool Healthy() = 0;
  /// The owner of a token hash, if it was ever handed out.
  virtual std::optional<TokenOwner> FindToken(std::string_view tokenHash) = 0;
  /// Records a new token hash for `playerId`, or for a new player when it is empty; returns the player.
  virtual int64_t GrantToken(std::string_view tokenHash, std::optional<int64_t> playerId, std::string_view game,
                             std::string_view version, int64_t nowMs) = 0;
  /// Stores a batch in one transaction, committed when this returns.
  virtual void StoreEvents(const TokenOwner& owner, std::string_view session, int64_t receivedMs,
                           const std::vector<Event>& events) = 0;
  /// Every stored event with one of these names, name by name, oldest first within a name.
  virtual std::vector<StoredEvent> EventsNamed(const std::vector<std::string>& names) = 0;
};

}  // namespace collector
