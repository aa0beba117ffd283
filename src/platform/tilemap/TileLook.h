#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "platform/core/Enum.h"
#include "platform/core/Vector.h"

namespace platform {

/// The outline a tile fills inside its cell. The triangles are named after their right-angle
/// corner.
enum class TileShape : int32_t { Square = 0, TriangleBottomLeft = 1, TriangleBottomRight = 2, TriangleTopLeft = 3,
                                 TriangleTopRight = 4, Spikes = 5 };

template <>
struct EnumNames<TileShape> {
  static constexpr std::pair<TileShape, const char*> Values[] = {
      {TileShape::Square, "Square"},
      {TileShape::TriangleBottomLeft, "TriangleBottomLeft"},
      {TileShape::TriangleBottomRight, "TriangleBottomRight"},
      {TileShape::TriangleTopLeft, "TriangleTopLeft"},
      {TileShape::TriangleTopRight, "TriangleTopRight"},
      {TileShape::Spikes, "Spikes"}};
};

inline std::string ToString(TileShape shape) { return EnumToString(shape); }

/// Extra shapes a tile look carries in the game's picture: grass on exposed tops, a spring
/// arrow on jump blocks.
enum class TileDecor : int32_t { None = 0, Grass = 1, Spring = 2 };

template <>
struct EnumNames<TileDecor> {
  static constexpr std::pair<TileDecor, const char*> Values[] = {
      {TileDecor::None, "none"}, {TileDecor::Grass, "grass"}, {TileDecor::Spring, "spring"}};
};

/// Sides of a cell, as bits of an edge mask.
enum TileEdge : uint8_t { EdgeTop = 1, EdgeRight = 2, EdgeBottom = 4, EdgeLeft = 8 };

/// How a tile is drawn: art is procedural, so a look is a shape filled with a palette colour,
/// with a darker border on the sides in the edge mask.
struct TileLook {
  TileShape shape = TileShape::Square;
  Color color;
  uint8_t edges = 0;
  /// The edge mask comes from the neighbours (a side is an edge where the neighbour is not
  /// the same tile) instead of from `edges`; only rule tiles can tell.
  bool autoEdges = false;
  /// The current palette's colour of this slot replaces `color` when it has one (-1: none).
  int32_t colorSlot = -1;
  TileDecor decor = TileDecor::None;

  bool operator==(const TileLook&) const = default;
};

}  // namespace platform
