/*
 * Small value types for positions, directions, grid cells and colours, with component-wise
 * arithmetic that is mostly constexpr. Operators return new values, and only the compound
 * assignments change their left side. Vector2 and Vector3 convert into each other implicitly, so
 * 2D and 3D code can mix them without casts.
 */
#pragma once
#include <cmath>
#include <cstdint>

namespace platform {

/// A 2D vector of floats, used as a value.
struct Vector2 {
  float x = 0, y = 0;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 Zero() { return {0, 0}; }
  static constexpr Vector2 One() { return {1, 1}; }
  static constexpr Vector2 Up() { return {0, 1}; }
  static constexpr Vector2 Down() { return {0, -1}; }
  static constexpr Vector2 Right() { return {1, 0}; }
  static constexpr Vector2 Left() { return {-1, 0}; }

  float Magnitude() const { return std::sqrt(x * x + y * y); }
  // Skips the square root, which is enough for comparing lengths: 9 < 16 orders the same way as 3
  // < 4.
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  // (3, 4) has length 5 and becomes (0.6, 0.8). A length of 1e-5 or less gives the zero vector,
  // which also avoids dividing by zero, so callers can't count on a unit length.
  Vector2 Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
  }
  // Zero for perpendicular vectors, negative when they point more than 90 degrees apart.
  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  // From (1, 2) to (4, 6) the difference is (-3, -4), so the distance is 5.
  static float Distance(Vector2 a, Vector2 b) { return Vector2{a.x - b.x, a.y - b.y}.Magnitude(); }

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr bool operator==(const Vector2&) const = default;
};
// Lets the factor stand on the left, which a member operator can't do.
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

/// A 3D vector of floats, used as a value.
struct Vector3 {
  float x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit, as a 2D point in 3D

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }

  // Going to 2D and back loses the depth: (3, 4, 5) becomes (3, 4), then (3, 4, 0).
  constexpr operator Vector2() const { return {x, y}; }  // NOLINT: drops z, as 2D code expects
  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  // Exact, with no tolerance. Transform's setters use it to skip writes that change nothing, so
  // even a tiny difference counts as a change and reaches the watchers.
  constexpr bool operator==(const Vector3&) const = default;
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

/// A 3D vector of ints: grid cells.
struct Vector3Int {
  int32_t x = 0, y = 0, z = 0;

  constexpr Vector3Int() = default;
  constexpr Vector3Int(int32_t x_, int32_t y_, int32_t z_ = 0) : x(x_), y(y_), z(z_) {}

  constexpr Vector3Int operator+(Vector3Int o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3Int operator-(Vector3Int o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr bool operator==(const Vector3Int&) const = default;
};

/// An RGBA colour with float channels in [0, 1].
struct Color {
  // A default colour is opaque white, not transparent black; use Clear for that.
  float r = 1, g = 1, b = 1, a = 1;

  constexpr Color() = default;
  // Channels are stored as given, without clamping.
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  constexpr bool operator==(const Color&) const = default;
};

}  // namespace platform
