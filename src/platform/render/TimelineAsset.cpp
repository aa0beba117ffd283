/*
 * Reads a timeline document from JSON into tracks of timed keys and computes a track's value at a
 * given time. Parsing is strict: unknown members, missing fields, values out of range and keys out
 * of order are all refused with the place at fault. Evaluation relies on what parsing has checked,
 * above all on strictly increasing key times. Reading helpers report problems as FieldError, which
 * Parse turns into a DataError that also names the file.
 */
#include "platform/render/TimelineAsset.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/data/DataError.h"
#include "platform/data/Value.h"
#include "platform/json/Json.h"

namespace platform {
namespace {

constexpr float MaxDuration = 3600;

// Refusing unknown members makes a misspelt optional one, such as "easng", an error instead of a
// silently used default.
void CheckMembers(const ValueReader& v, std::initializer_list<const char*> allowed) {
  for (const std::string& key : v.Keys())
    if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }))
      v.Member(key).Fail("unknown member");
}

// The path is built by hand because the member does not exist: at the document's root it is just
// the key, deeper down the parent's path, a dot and the key.
ValueReader Required(const ValueReader& v, const char* key) {
  if (!v.Has(key)) {
    std::string where = v.Where().empty() ? std::string(key) : v.Where() + "." + key;
    throw FieldError(where, "missing");
  }
  return v.Member(key);
}

// The range is checked as a double, before narrowing. NaN and infinity are refused first, since a
// NaN would pass the size comparison.
float Finite(const ValueReader& v) {
  double d = v.Number();
  if (!std::isfinite(d) || std::abs(d) > 1e7) v.Fail("number out of range");
  return static_cast<float>(d);
}

// The failure message lists every known name, taken from the same table that does the lookup.
template <class E>
E ReadEnum(const ValueReader& v, const char* what) {
  std::string name = v.String();
  auto e = EnumFromString<E>(name);
  if (!e) {
    std::string known;
    for (const auto& [value, n] : EnumNames<E>::Values) known += (known.empty() ? "" : ", ") + std::string(n);
    v.Fail(fmt::format("unknown {} '{}' (known: {})", what, name, known));
  }
  return *e;
}

// Which JSON shape is expected depends on the property: a pair, a colour, a number or a boolean.
// Slots the property does not use keep their defaults.
TimelineValue ReadPropertyValue(const ValueReader& v, TimelineProperty property) {
  TimelineValue out{0, 0, 0, 1};
  switch (property) {
    case TimelineProperty::Position:
    case TimelineProperty::Scale:
      if (!v.IsArray() || v.Size() != 2) v.Fail(fmt::format("expected [x, y] for {}", ToString(property)));
      out[0] = Finite(v.At(0));
      out[1] = Finite(v.At(1));
      return out;
    case TimelineProperty::Color: {
      Color c;
      ReadScalar(v, c);
      return {c.r, c.g, c.b, c.a};
    }
    case TimelineProperty::Rotation:
      out[0] = Finite(v);
      return out;
    case TimelineProperty::Alpha:
      out[0] = Finite(v);
      if (out[0] < 0 || out[0] > 1) v.Fail("alpha is in [0, 1]");
      return out;
    case TimelineProperty::LensSize:
      out[0] = Finite(v);
      if (out[0] <= 0) v.Fail("a lens size is above 0");
      return out;
    case TimelineProperty::Active:
      out[0] = v.Bool() ? 1.0f : 0.0f;
      return out;
  }
  return out;
}

// Needs the duration already read, since every key's time is checked against it.
TimelineTrack ReadTrack(const ValueReader& v, float duration) {
  if (!v.IsObject()) v.Fail(fmt::format("expected a track object, got {}", v.KindName()));
  CheckMembers(v, {"target", "property", "keys"});
  TimelineTrack track;
  track.target = Required(v, "target").String();
  track.property = ReadEnum<TimelineProperty>(Required(v, "property"), "property");
  ValueReader keys = Required(v, "keys");
  if (!keys.IsArray() || keys.Size() == 0) keys.Fail("expected an array of at least one key");
  for (size_t i = 0; i < keys.Size(); ++i) {
    ValueReader k = keys.At(i);
    if (!k.IsObject()) k.Fail(fmt::format("expected a key object, got {}", k.KindName()));
    CheckMembers(k, {"time", "value", "easing"});
    TimelineKey key;
    ValueReader time = Required(k, "time");
    key.time = Finite(time);
    if (key.time < 0 || key.time > duration) time.Fail(fmt::format("a key's time is in [0, duration {}]", duration));
    // Equal times are refused as well: Evaluate divides by the gap between neighbouring keys,
    // which must not be zero.
    if (i > 0 && key.time <= track.keys.back().time)
      time.Fail(fmt::format("keys out of order: {} does not come after {}", key.time, track.keys.back().time));
    // A first key without a value stays empty here, and Evaluate fills it with the value captured
    // when play began.
    if (k.Has("value")) key.value = ReadPropertyValue(k.Member("value"), track.property);
    else if (i > 0) k.Fail("missing value (only a first key may start from the current value)");
    if (k.Has("easing")) key.easing = ReadEnum<TimelineEasing>(k.Member("easing"), "easing");
    track.keys.push_back(key);
  }
  return track;
}

}  // namespace

std::string ToString(TimelineProperty property) { return EnumToString(property); }

size_t TimelineAsset::ValueSize(TimelineProperty property) {
  switch (property) {
    case TimelineProperty::Position:
    case TimelineProperty::Scale: return 2;
    case TimelineProperty::Color: return 4;
    default: return 1;
  }
}

// Maps progress in [0, 1] to a blend weight, with 0 giving 0 and 1 giving 1 for every easing.
// Progress outside the range is clamped.
float TimelineAsset::Ease(TimelineEasing easing, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (easing) {
    case TimelineEasing::Linear: return t;
    case TimelineEasing::EaseIn: return t * t * t;
    case TimelineEasing::EaseOut: {
      float u = 1 - t;
      return 1 - u * u * u;
    }
    case TimelineEasing::EaseInOut: {
      // Two cubic halves that meet at 0.5: progress 0.25 gives 0.0625 and 0.75 gives 0.9375.
      if (t < 0.5f) return 4 * t * t * t;
      float u = -2 * t + 2;
      return 1 - u * u * u / 2;
    }
    case TimelineEasing::Step: return t >= 1 ? 1.0f : 0.0f;
  }
  return t;
}

TimelineValue TimelineTrack::Evaluate(float time, const TimelineValue& from) const {
  auto valueOf = [&](const TimelineKey& k) { return k.value ? *k.value : from; };
  if (keys.empty()) return from;
  if (time <= keys.front().time) return valueOf(keys.front());
  if (time >= keys.back().time) return valueOf(keys.back());
  // The checks above leave a time strictly between the first and last keys, so the search stops
  // within the array. A time equal to a key's finds that key as the next one, with progress 1, so
  // a step has already jumped there.
  size_t next = 1;
  while (keys[next].time < time) ++next;
  const TimelineKey& a = keys[next - 1];
  const TimelineKey& b = keys[next];
  TimelineValue va = valueOf(a), vb = valueOf(b);
  // Steps have no in-between: on/off switches at the key.
  TimelineEasing easing = property == TimelineProperty::Active ? TimelineEasing::Step : b.easing;
  float e = TimelineAsset::Ease(easing, (time - a.time) / (b.time - a.time));
  TimelineValue out;
  // With keys of 10 at time 0 and 20 at time 2, a linear track at 0.5 has weight 0.25 and gives
  // 12.5. All four slots are blended, used or not.
  for (size_t i = 0; i < out.size(); ++i) out[i] = va[i] * (1 - e) + vb[i] * e;
  return out;
}

TimelineAsset TimelineAsset::Parse(std::string_view text, const std::string& name, const std::string& file) {
  Json doc = ParseJson(text, file);
  try {
    ValueReader v(doc);
    if (!v.IsObject()) v.Fail(fmt::format("expected a timeline object, got {}", v.KindName()));
    CheckMembers(v, {"duration", "clock", "tracks"});
    TimelineAsset asset;
    asset.name = name;
    asset.file = file;
    // The duration comes before the tracks because it bounds their key times.
    ValueReader duration = Required(v, "duration");
    asset.duration = Finite(duration);
    if (asset.duration <= 0 || asset.duration > MaxDuration)
      duration.Fail(fmt::format("a duration is above 0 and at most {} seconds", MaxDuration));
    if (v.Has("clock")) asset.clock = ReadEnum<TimelineClock>(v.Member("clock"), "clock");
    ValueReader tracks = Required(v, "tracks");
    if (!tracks.IsArray()) tracks.Fail(fmt::format("expected an array of tracks, got {}", tracks.KindName()));
    for (size_t i = 0; i < tracks.Size(); ++i) asset.tracks.push_back(ReadTrack(tracks.At(i), asset.duration));
    return asset;
  } catch (const FieldError& e) {
    // Only field errors are converted; whatever ParseJson throws passes through, as it runs before
    // the try.
    throw DataError({file, {}, {}, e.Path()}, e.Detail());
  }
}

}  // namespace platform
