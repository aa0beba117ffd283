#pragma once
#include <vector>

#include "platform/data/Fields.h"

namespace platform {

/// A float-to-float curve through keys, smooth between them (cubic Hermite with each key's
/// tangents) and flat beyond the first and last key. A curve without keys gives 0.
class Curve {
 public:
  struct Key {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
  };

  Curve() = default;
  /// Keys in any order; they are kept sorted by time.
  explicit Curve(std::vector<Key> keys);
  /// Straight lines between the points (tangents set to the slopes).
  static Curve Linear(const std::vector<std::pair<float, float>>& points);

  float Evaluate(float time) const;
  const std::vector<Key>& Keys() const { return m_Keys; }

 private:
  std::vector<Key> m_Keys;
};

/// Read as [[time, value], …] (straight lines) or [{"time", "value", "inTangent", "outTangent"}, …].
template <>
struct FieldCodec<Curve> {
  static void Read(const ValueReader& v, Curve& out, ReadContext& ctx);
};

}  // namespace platform
