#include "platform/audio/AudioClips.h"

#include <map>

#include "platform/audio/EffectSynth.h"
#include "platform/audio/MusicSynth.h"
#include "platform/core/Engine.h"
#include "platform/data/AssetFile.h"
#include "platform/data/DataError.h"
#include "platform/json/Json.h"

namespace platform {
namespace {

std::map<std::string, AudioClipPtr, std::less<>>& Cache() {
  static std::map<std::string, AudioClipPtr, std::less<>> cache;
  return cache;
}

}  // namespace

AudioClipPtr AudioClips::Load(const std::filesystem::path& dataDir, std::string_view name) {
  auto slash = name.find('/');
  std::string_view folder = name.substr(0, slash == std::string_view::npos ? 0 : slash);
  std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  if ((folder != "sounds" && folder != "music") || !IsAssetName(base))
    throw DataError({}, "'" + std::string(name) + "' is not a clip name (\"sounds/NAME\" or \"music/NAME\")");
  std::filesystem::path file = AssetFile(dataDir, folder, base);
  std::string key = file.lexically_normal().string();
  if (auto it = Cache().find(key); it != Cache().end()) return it->second;

  std::string text = ReadTextFile(file);
  std::vector<float> samples = folder == "sounds" ? SynthesizeEffect(ParseEffect(text, file.string()), SampleRate)
                                                  : SynthesizeMusic(ParseMusic(text, file.string()), SampleRate);
  auto clip = std::make_shared<const AudioClip>(std::string(name), std::move(samples), SampleRate);
  Cache().emplace(key, clip);
  return clip;
}

AudioClipPtr AudioClips::Load(std::string_view name) { return Load(Engine::Current().DataDir(), name); }

void AudioClips::ClearCache() { Cache().clear(); }

void FieldCodec<AudioClipPtr>::Read(const ValueReader& v, AudioClipPtr& out, ReadContext&) {
  if (v.IsNull()) {
    out.reset();
    return;
  }
  try {
    out = AudioClips::Load(v.String());
  } catch (const DataError& e) {
    v.Fail(e.what());
  }
}

}  // namespace platform
