#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Enum.h"

namespace platform {

/// What a timeline track drives on its target object.
enum class TimelineProperty : int32_t { Position, Scale, Rotation, Color, Alpha, LensSize, Active };
template <>
struct EnumNames<TimelineProperty> {
  static constexpr std::pair<TimelineProperty, const char*> Values[] = {
      {TimelineProperty::Position, "position"}, {TimelineProperty::Scale, "scale"},
      {TimelineProperty::Rotation, "rotation"}, {TimelineProperty::Color, "color"},
      {TimelineProperty::Alpha, "alpha"},       {TimelineProperty::LensSize, "lensSize"},
      {TimelineProperty::Active, "active"}};
};

/// How a value travels from the key before to a key: cubic ease curves, or a jump at the key.
enum class TimelineEasing : int32_t { Linear, EaseIn, EaseOut, EaseInOut, Step };
template <>
struct EnumNames<TimelineEasing> {
  static constexpr std::pair<TimelineEasing, const char*> Values[] = {{TimelineEasing::Linear, "linear"},
                                                                      {TimelineEasing::EaseIn, "easeIn"},
                                                                      {TimelineEasing::EaseOut, "easeOut"},
                                                                      {TimelineEasing::EaseInOut, "easeInOut"},
                                                                      {TimelineEasing::Step, "step"}};
};

/// Game time stands still while the time scale is 0; real time goes on.
enum class TimelineClock : int32_t { Game, Real };
template <>
struct EnumNames<TimelineClock> {
  static constexpr std::pair<TimelineClock, const char*> Values[] = {{TimelineClock::Game, "game"},
                                                                     {TimelineClock::Real, "real"}};
};

/// A property value: up to four numbers (x, y; r, g, b, a; one number; 0 or 1 for active).
using TimelineValue = std::array<float, 4>;

struct TimelineKey {
  float time = 0;
  /// Only a first key may have none: it starts from the property's value when play begins.
  std::optional<TimelineValue> value;
  /// How the value travels to this key from the one before.
  TimelineEasing easing = TimelineEasing::Linear;
};

struct TimelineTrack {
  /// '/'-separated path of the target object: relative to the player's object ("" is that
  /// object itself), or absolute from a scene root when it starts with '/'.
  std::string target;
  TimelineProperty property = TimelineProperty::Position;
  std::vector<TimelineKey> keys;  // at least one, times strictly increasing

  /// The value at `time`; `from` stands in for a first key without a value. Before the first
  /// key the first value holds, after the last key the last one.
  TimelineValue Evaluate(float time, const TimelineValue& from) const;
};

/// A timeline asset as data: data/timelines/NAME.json (see docs/timelines.md).
struct TimelineAsset {
  std::string name;
  std::string file;  // where it was read from, for messages
  float duration = 0;
  TimelineClock clock = TimelineClock::Game;
  std::vector<TimelineTrack> tracks;

  /// Parses and checks a document; throws DataError naming `file` and the field at fault.
  static TimelineAsset Parse(std::string_view text, const std::string& name, const std::string& file);
  /// The numbers a value of the property holds.
  static size_t ValueSize(TimelineProperty property);
  static float Ease(TimelineEasing easing, float t);
};

std::string ToString(TimelineProperty property);

}  // namespace platform
