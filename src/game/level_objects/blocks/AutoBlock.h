#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"
#include "platform/data/Fields.h"
#include "platform/tilemap/TileLibrary.h"

namespace platform {
class Collider2D;
class Renderer;
class Tilemap;
}  // namespace platform

namespace game::components {

/// A solid block on the one-unit grid: a box, or a right triangle, with a placeholder
/// sprite. Built for play it hides the placeholder and paints the shared tilemap over every
/// cell its collider covers; while a level is edited it lays itself out from its grid fields.
///
/// The collider must be a BoxCollider2D (a unit square) or a PolygonCollider2D (a unit right
/// triangle). A triangle's outline already has the orientation the flips name (the importer
/// writes it so); layout never mirrors the transform, so outline and flips cannot disagree.
class AutoBlock : public platform::Component {
 public:
  static constexpr float Z = 0.5f;
  /// The most cells one block may cover (1024 x 1024): far past any level, short of a walk
  /// that would never end.
  static constexpr double MaxCells = 1 << 20;

  bool off = false;
  int x = 0, y = 0;
  int width = 1, height = 1;
  bool flipX = false, flipY = false;
  std::string tilemapTag = "MainTilemap";
  platform::TileRef terrainTiles;
  platform::TileRef separateTiles;
  platform::TileRef singleTiles, singleFlipXTiles, singleFlipYTiles, singleFlipXAndFlipYTiles;
  platform::TileRef flipXTiles, flipYTiles, flipXAndFlipVTiles;
  bool isSeparateBlock = false;
  // Level-authoring settings; the game never reads them.
  platform::TileRef selectedTiles;
  bool fixWidth = false, fixHeight = false, fixFlipX = false, fixFlipY = false;

  static void Describe(platform::Fields<AutoBlock>& f);

  platform::Collider2D* Collider();
  platform::Renderer* Display();
  bool FlipX() const { return flipX; }

  /// Paints the block into the shared tilemap; throws GameError when the scene has no
  /// tilemap under `tilemapTag`.
  void Tiling();
  /// Removes the block's tiles and shows the placeholder.
  void ClearTiling();
  /// Removes the tiles this block painted, if any, and nothing else (a block switched off
  /// after an enclosing group painted it must not leave tiles without a collider).
  void RemoveTiles();
  bool IsPainted() const { return m_IsPainted; }
  /// Lays the block out from its grid fields (editing).
  void UpdateTransform();
  void SetColliderPoints();
  void SetIsSeparateBlock();
  /// The tile to paint, by size, flips and separateness; nullptr when even the fallback is empty.
  std::shared_ptr<const platform::TileBase> GetTileBase() const;
  /// Calls action with every accepted cell sample point of the collider's bounds.
  void ForEachTilemapPoint(const std::function<void(platform::Vector2)>& action);
  /// Whether another object with an AutoBlock has an enabled collider in the box.
  bool HasBlocksInBox(platform::Vector2 center, platform::Vector2 size) const;
  const std::array<platform::Vector2, 3>& ColliderPoints() const { return m_ColliderPoints; }

  void Awake() override;

 private:
  platform::Tilemap* FindTilemap() const;
  void EraseTiles();
  bool IsPositionInCollider(platform::Vector2 point) const;

  platform::Ref<platform::Renderer> m_DisplayComponent;
  platform::Ref<platform::Collider2D> m_Collider;
  std::array<platform::Vector2, 3> m_ColliderPoints{};
  bool m_IsTriangle = false;
  bool m_IsPainted = false;
};

}  // namespace game::components
