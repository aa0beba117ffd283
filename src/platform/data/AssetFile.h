#pragma once
#include <filesystem>
#include <string_view>

#include "platform/data/Fields.h"

namespace platform {

/// A name that stays inside its data folder: 1 to 64 letters, digits, '_' and '-'.
bool IsAssetName(std::string_view name);

/// dataDir/folder/name.json. The name must pass IsAssetName.
std::filesystem::path AssetFile(const std::filesystem::path& dataDir, std::string_view folder, std::string_view name);

/// For data files that hold values only: a reference to an object or template is an error.
class NoReferences final : public ReadContext {
 public:
  SceneObject* FindObject(std::string_view) override { return nullptr; }
  void Defer(std::function<void()>) override;
  bool TemplateExists(std::string_view) override { return false; }
};

}  // namespace platform
