#include "platform/audio/AudioClips.h"

#include <functional>
#include <map>
#include <optional>

#include "platform/audio/ClipCache.h"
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
  // Parsed even when cached: a broken file is an error whatever the cache holds.
  std::function<std::vector<float>()> synthesize;
  std::optional<size_t> count;  // known before synthesis: music alone
  if (folder == "sounds") {
    synthesize = [p = ParseEffect(text, file.string())] { return SynthesizeEffect(p, SampleRate); };
  } else {
    MusicParams params = ParseMusic(text, file.string());
    count = MusicSampleCount(params, SampleRate);
    synthesize = [p = std::move(params)] { return SynthesizeMusic(p, SampleRate); };
  }
  const uint64_t cacheKey = ClipCache::Key(folder, SampleRate, text);
  auto make = [cacheKey, synthesize] {
    if (auto cached = ClipCache::Read(cacheKey, SampleRate)) return std::move(*cached);
    std::vector<float> samples = synthesize();
    ClipCache::Write(cacheKey, SampleRate, samples);
    return samples;
  };
  // Samples are made when first played, which a silent run never does; an effect's length is
  // known only once made (its pitch may slide out of hearing), so a missing one is made now.
  if (auto cached = ClipCache::Count(cacheKey, SampleRate)) count = cached;
  AudioClipPtr clip = count ? std::make_shared<const AudioClip>(std::string(name), *count, SampleRate, make)
                            : std::make_shared<const AudioClip>(std::string(name), make(), SampleRate);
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
