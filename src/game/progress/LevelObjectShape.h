#pragma once
// Private to the level importer: where a Tiled object lies in the world.
#include <vector>

#include "game/progress/LevelObjectKinds.h"
#include "game/progress/TiledReader.h"
#include "platform/core/Vector.h"

namespace game {

/// One Tiled object laid out in world units (y up, one unit per 32 px tile), checked against
/// the shape its kind has.
struct LevelObjectShape {
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  std::vector<platform::Vector2> points;  // world; triangles and polygons
  double posX = 0, posY = 0;              // the object's position
  bool flipX = false, flipY = false;      // triangles: from the right angle
  int cellX = 0, cellY = 0, width = 0, height = 0;  // grid kinds: the grid fields

  /// Fails through `reader` naming the member at fault.
  static LevelObjectShape Read(const TiledReader& reader, const platform::Json& object,
                               const LevelObjectKinds::Kind& kind, int mapHeight);
};

}  // namespace game
