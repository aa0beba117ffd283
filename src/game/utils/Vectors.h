/*
 * Stateless helpers that build vectors from numbers, pairs and other vectors, shift or replace
 * single components, and compare component by component. The integer conversions to Vector2 meet
 * in the two-integer AsVector2, and the comparisons against a number spread it over a whole vector
 * and call the vector comparison of the same name. Round, Ceil and Sign share the private Map,
 * which hands each component to a function. Arguments come by value, so a caller's vector changes
 * only when the result is assigned back to it.
 */
#pragma once
#include <cstdint>
#include <utility>

#include "game/utils/Maths.h"
#include "platform/core/Vector.h"

namespace game::utils {

/// An integer pair (Item1, Item2), such as a cell's column and row.
using IntPair = std::pair<int32_t, int32_t>;

/// Component-wise building, editing and comparing of vectors. The first argument is the
/// receiver; every operation returns a new value.
class Vectors {
 public:
  using Vector2 = platform::Vector2;
  using Vector3 = platform::Vector3;
  using Vector3Int = platform::Vector3Int;

  Vectors() = delete;

  static constexpr Vector2 Plus(Vector2 v, float value) { return {v.x + value, v.y + value}; }
  static constexpr Vector2 PlusY(Vector2 v, float y) { return {v.x, v.y + y}; }
  static constexpr Vector2 MinusX(Vector2 v, float x) { return {v.x - x, v.y}; }
  static constexpr Vector2 MinusY(Vector2 v, float y) { return {v.x, v.y - y}; }
  static constexpr Vector2 WithX(Vector2 v, float x) { return {x, v.y}; }
  static constexpr Vector2 WithY(Vector2 v, float y) { return {v.x, y}; }

  // Both arguments must be of one kind: a call mixing an int and a float fits neither overload
  // better than the other and does not compile.
  static constexpr Vector2 AsVector2WithY(float x, float y) { return {x, y}; }
  static constexpr Vector2 AsVector2WithY(int32_t x, int32_t y) { return AsVector2(x, y); }
  static constexpr Vector2 AsVector2(Vector3 v) { return {v.x, v.y}; }
  // Drops z, then converts x and y through the two-integer overload below.
  static constexpr Vector2 AsVector2(Vector3Int v) { return AsVector2(v.x, v.y); }
  /// (Item1, Item2) as floats.
  static constexpr Vector2 AsVector2(IntPair pair) { return AsVector2(pair.first, pair.second); }
  // The casts are explicit because braces reject a narrowing int to float conversion. A float
  // holds integers exactly up to 2^24, so 16777217 becomes 16777216.
  static constexpr Vector2 AsVector2(int32_t x, int32_t y) {
    return {static_cast<float>(x), static_cast<float>(y)};
  }
  /// (x, 0, y): a 2D point laid on the ground plane.
  static constexpr Vector3 AsVector3XZ(Vector2 v) { return {v.x, 0, v.y}; }
  /// (Item1, Item2, 0).
  static constexpr Vector3Int AsVector3Int(IntPair pair) { return {pair.first, pair.second, 0}; }

  static Vector2 Abs(Vector2 v) { return {Maths::Abs(v.x), Maths::Abs(v.y)}; }
  /// (x, y), for structured bindings: auto [x, y] = Vectors::Deconstruct(v).
  static constexpr std::pair<float, float> Deconstruct(Vector2 v) { return {v.x, v.y}; }

  // The comparisons hold only when every component satisfies them.
  static constexpr bool Gt(Vector2 v, Vector2 other) { return v.x > other.x && v.y > other.y; }
  // Since both components must agree, these do not order vectors: for (1, 3) and (2, 2), Gt, Gte,
  // Lt and Lte are all false. So !Gt cannot stand in for Lte.
  static constexpr bool Gte(Vector2 v, Vector2 other) { return v.x >= other.x && v.y >= other.y; }
  static constexpr bool Lt(Vector2 v, Vector2 other) { return v.x < other.x && v.y < other.y; }
  static constexpr bool Lte(Vector2 v, Vector2 other) { return v.x <= other.x && v.y <= other.y; }
  // The number is repeated into both components: Gt((3, 5), 4) becomes 3 > 4 && 5 > 4, which is
  // false.
  static constexpr bool Gt(Vector2 v, float value) { return Gt(v, {value, value}); }
  static constexpr bool Gte(Vector2 v, float value) { return Gte(v, {value, value}); }
  static constexpr bool Lt(Vector2 v, float value) { return Lt(v, {value, value}); }
  static constexpr bool Lte(Vector2 v, float value) { return Lte(v, {value, value}); }

  static constexpr Vector3 PlusX(Vector3 v, float x) { return {v.x + x, v.y, v.z}; }
  static constexpr Vector3 PlusY(Vector3 v, float y) { return {v.x, v.y + y, v.z}; }
  static constexpr Vector3 PlusZ(Vector3 v, float z) { return {v.x, v.y, v.z + z}; }
  static constexpr Vector3 Plus(Vector3 v, float value) { return {v.x + value, v.y + value, v.z + value}; }
  static constexpr Vector3 MinusX(Vector3 v, float x) { return {v.x - x, v.y, v.z}; }
  static constexpr Vector3 MinusY(Vector3 v, float y) { return {v.x, v.y - y, v.z}; }
  static constexpr Vector3 WithX(Vector3 v, float x) { return {x, v.y, v.z}; }
  static constexpr Vector3 WithY(Vector3 v, float y) { return {v.x, y, v.z}; }
  static constexpr Vector3 WithZ(Vector3 v, float z) { return {v.x, v.y, z}; }
  // Scales all components alike; the overload below multiplies matching components instead, so (1,
  // 2, 3) by (2, 0, 1) gives (2, 0, 3).
  static constexpr Vector3 Multiply(Vector3 v, float value) { return v * value; }
  static constexpr Vector3 Multiply(Vector3 v, Vector3 other) { return {v.x * other.x, v.y * other.y, v.z * other.z}; }
  static constexpr Vector3 X2(Vector3 v) { return v + v; }
  // Takes the larger x but keeps y and z from v, ignoring those of other: MaxX((1, 2, 3), (5, 9,
  // 9)) gives (5, 2, 3).
  static Vector3 MaxX(Vector3 v, Vector3 other) { return WithX(v, Maths::Max(v.x, other.x)); }
  static Vector3 MaxY(Vector3 v, Vector3 other) { return WithY(v, Maths::Max(v.y, other.y)); }
  static Vector3 MaxZ(Vector3 v, Vector3 other) { return WithZ(v, Maths::Max(v.z, other.z)); }

  /// Components truncated toward zero (Maths::ToInt).
  static Vector3Int ToInt(Vector3 v) { return {Maths::ToInt(v.x), Maths::ToInt(v.y), Maths::ToInt(v.z)}; }
  /// Components through Maths::Round (halves to even), back as floats.
  static Vector3 Round(Vector3 v) { return Map(v, [](float c) { return Maths::Round(c); }); }
  /// Components through Maths::Ceiling, back as floats.
  static Vector3 Ceil(Vector3 v) { return Map(v, [](float c) { return Maths::Ceiling(c); }); }
  /// Components through Maths::Sign (0 gives +1), back as floats.
  static Vector3 Sign(Vector3 v) { return Map(v, [](float c) { return Maths::Sign(c); }); }
  static Vector3 Abs(Vector3 v) { return {Maths::Abs(v.x), Maths::Abs(v.y), Maths::Abs(v.z)}; }

  // As in 2D, one component is enough to fail: (2, 2, 0) is neither Gt nor Lt (1, 1, 1).
  static constexpr bool Gt(Vector3 v, Vector3 other) { return v.x > other.x && v.y > other.y && v.z > other.z; }
  static constexpr bool Gte(Vector3 v, Vector3 other) { return v.x >= other.x && v.y >= other.y && v.z >= other.z; }
  static constexpr bool Lt(Vector3 v, Vector3 other) { return v.x < other.x && v.y < other.y && v.z < other.z; }
  static constexpr bool Lte(Vector3 v, Vector3 other) { return v.x <= other.x && v.y <= other.y && v.z <= other.z; }
  static constexpr bool Gt(Vector3 v, float value) { return Gt(v, {value, value, value}); }
  static constexpr bool Gte(Vector3 v, float value) { return Gte(v, {value, value, value}); }
  static constexpr bool Lt(Vector3 v, float value) { return Lt(v, {value, value, value}); }
  static constexpr bool Lte(Vector3 v, float value) { return Lte(v, {value, value, value}); }

 private:
  // Calls toInt on x, y and z separately. The result may be of any type that casts to float, so
  // functions returning integers work too.
  template <class F>
  static Vector3 Map(Vector3 v, F toInt) {
    return {static_cast<float>(toInt(v.x)), static_cast<float>(toInt(v.y)), static_cast<float>(toInt(v.z))};
  }
};

}  // namespace game::utils
