#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/data/Fields.h"
#include "platform/render/TimelineAsset.h"

namespace platform {

/// Timeline assets by name: data/timelines/NAME.json under the engine's data folder, or a
/// document defined in memory (tests, tools). Each is read and checked once and shared.
/// Names are plain file names: letters, digits, '_' and '-'.
class TimelineAssets {
 public:
  /// Throws DataError naming the file and the field at fault.
  static std::shared_ptr<const TimelineAsset> Load(std::string_view name);
  static std::filesystem::path PathOf(std::string_view name);
  /// A timeline held in memory instead of a file; replaces a file of that name.
  static void Define(std::string name, std::string jsonText);
  /// Forgets loaded and defined timelines.
  static void ClearCache();
};

/// A scene field naming a timeline asset; the scene does not load when the timeline does not.
struct TimelineAssetRef {
  std::shared_ptr<const TimelineAsset> asset;
  explicit operator bool() const { return static_cast<bool>(asset); }
  /// The asset's name, or "" for none.
  const std::string& Name() const;
};

template <>
struct FieldCodec<TimelineAssetRef> {
  static void Read(const ValueReader& v, TimelineAssetRef& out, ReadContext& ctx);
};

}  // namespace platform
