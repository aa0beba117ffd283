#pragma once
// Private to the audio loaders: reads a JSON record file into a described type.
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "platform/data/AssetFile.h"
#include "platform/data/DataError.h"
#include "platform/data/Fields.h"
#include "platform/data/Value.h"
#include "platform/json/Json.h"

namespace platform::audio_detail {

/// A FieldError unless min <= value <= max.
inline void CheckRange(std::string_view field, double value, double min, double max) {
  if (!(value >= min && value <= max)) throw FieldError(std::string(field), fmt::format("{} is outside [{}, {}]", value, min, max));
}

/// Reads the record, then runs check on it; every failure becomes a DataError naming the
/// file and the field.
template <class T, class Check>
T ParseRecord(std::string_view text, const std::string& file, Check check) {
  Json doc = ParseJson(text, file);
  T out;
  try {
    NoReferences context;
    ReadDeclaredFields(ValueReader(doc), &out, FieldsOf<T>(), context);
    check(out);
  } catch (const FieldError& e) {
    throw DataError({file, {}, {}, e.Path()}, e.Detail());
  }
  return out;
}

}  // namespace platform::audio_detail
