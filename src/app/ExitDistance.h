#pragma once
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "platform/core/Vector.h"

namespace platform {
class Engine;
}

namespace app {

/// The length of the way from a point to the level's exit through free space: a search over a
/// coarse grid of the level's fixed solid colliders, made once when play starts. Gravity and
/// jumps are not modelled; it only tells a run that went the long way round (up a tower, back
/// from a wall) from one that is stuck nearer the exit as the crow flies.
class ExitDistance {
 public:
  static constexpr float CellSize = 0.5f;

  ExitDistance() = default;
  /// From the colliders of the engine's running level and the exits' areas.
  static ExitDistance Build(platform::Engine& engine);

  /// World units to the nearest exit along free cells; the straight distance to the nearest
  /// exit where the grid has no way (the point inside a solid, or walled off); -x when the
  /// level has no exit.
  double At(platform::Vector2 p) const;

  int Width() const { return m_Width; }
  int Height() const { return m_Height; }

 private:
  float m_MinX = 0, m_MinY = 0;
  int m_Width = 0, m_Height = 0;
  std::vector<float> m_Distance;  // per cell; negative: no way from there
  std::vector<platform::Vector2> m_Exits;
};

/// The places a run has been, as grid cells and the way it ran there: a run that adds none for
/// a while has stopped getting anywhere (pressed against a wall, rocking in a pit), while one
/// that turned at a wall and runs back over its track still adds new ones.
class VisitedCells {
 public:
  /// True when the cell and direction are new to this run.
  bool Visit(platform::Vector2 p, bool runsRight);

 private:
  std::unordered_set<uint64_t> m_Seen;
};

}  // namespace app
