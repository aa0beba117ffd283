#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/MemoryStore.h"

namespace platform {

/// The browser's store as it comes back from IndexedDB: a JSON list of [key, value] pairs, each
/// value {"i": whole number} or {"s": text}. Pairs of another shape are left out and reported,
/// one message each naming the pair, its key and the field; the rest are read.
struct StoredEntries {
  MemoryStore values;
  std::vector<std::string> problems;

  /// `source` names where the text came from, in the messages.
  static StoredEntries Read(std::string_view json, const std::string& source);
};

}  // namespace platform
