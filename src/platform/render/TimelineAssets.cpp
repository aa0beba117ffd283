/*
 * Finds timelines by name, parses them on first use and hands out shared, read-only assets from
 * one process-wide store. Texts defined in memory are looked up before files. Parsed assets are
 * cached under a label that differs for the two sources, so a defined timeline and a file of the
 * same name never share an entry.
 */
#include "platform/render/TimelineAssets.h"

#include <map>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/data/AssetFile.h"
#include "platform/data/DataError.h"
#include "platform/json/Json.h"

namespace platform {
namespace {

struct Store {
  std::map<std::string, std::string, std::less<>> defined;
  std::map<std::string, std::shared_ptr<const TimelineAsset>, std::less<>> loaded;  // by file label
};

Store& TheStore() {
  static Store store;
  return store;
}

}  // namespace

std::filesystem::path TimelineAssets::PathOf(std::string_view name) {
  return AssetFile(Engine::Current().DataDir(), "timelines", name);
}

std::shared_ptr<const TimelineAsset> TimelineAssets::Load(std::string_view name) {
  Store& store = TheStore();
  std::string text, label;
  if (auto it = store.defined.find(name); it != store.defined.end()) {
    label = "timeline '" + std::string(name) + "'";
    if (auto done = store.loaded.find(label); done != store.loaded.end()) return done->second;
    text = it->second;
  } else {
    if (!IsAssetName(name))
      throw DataError({}, fmt::format("'{}' is not a timeline name (a file name of data/timelines without ending)", name));
    label = PathOf(name).lexically_normal().string();
    if (auto done = store.loaded.find(label); done != store.loaded.end()) return done->second;
    text = ReadTextFile(label);
  }
  // Parse may throw, and then nothing is cached, so the next Load tries again.
  auto asset = std::make_shared<const TimelineAsset>(TimelineAsset::Parse(text, std::string(name), label));
  store.loaded.emplace(label, asset);
  return asset;
}

void TimelineAssets::Define(std::string name, std::string jsonText) {
  // Dropping the parsed asset makes the next Load read the new text; holders of the old asset keep
  // it. This needs the name, so it comes before the move below.
  TheStore().loaded.erase("timeline '" + name + "'");
  TheStore().defined[std::move(name)] = std::move(jsonText);
}

void TimelineAssets::ClearCache() {
  TheStore().defined.clear();
  TheStore().loaded.clear();
}

const std::string& TimelineAssetRef::Name() const {
  // A static string, so that a reference can be returned when there is no asset.
  static const std::string none;
  return asset ? asset->name : none;
}

void FieldCodec<TimelineAssetRef>::Read(const ValueReader& v, TimelineAssetRef& out, ReadContext&) {
  if (v.IsNull()) {
    out.asset.reset();
    return;
  }
  try {
    out.asset = TimelineAssets::Load(v.String());
  } catch (const DataError& e) {
    // Reported again through the reader, so that the error belongs to the field naming the
    // timeline.
    v.Fail(e.what());
  }
}

}  // namespace platform
