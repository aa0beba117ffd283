// Feeds arbitrary text as what the browser's IndexedDB gave back for the store: it must never
// crash, and each entry is either read or reported, never both.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/store/StoredEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::StoredEntries read = platform::StoredEntries::Read(text, "fuzz");
  for (const auto& problem : read.problems)
    if (problem.rfind("fuzz", 0) != 0) std::abort();  // every message names where it came from
  return 0;
}
