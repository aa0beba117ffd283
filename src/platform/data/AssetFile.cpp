/*
 * Checks asset names, builds their JSON paths and rejects object references in value-only data.
 */
#include "platform/data/AssetFile.h"

#include <cctype>
#include <string>

namespace platform {

bool IsAssetName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  return true;
}

std::filesystem::path AssetFile(const std::filesystem::path& dataDir, std::string_view folder, std::string_view name) {
  return dataDir / folder / (std::string(name) + ".json");
}

// Throwing at once reports the reference while reading, and the callback is dropped without being
// run.
void NoReferences::Defer(std::function<void()>) { throw FieldError({}, "references to objects are not allowed here"); }

}  // namespace platform
