#pragma once
#include <string>

#include "platform/core/Vector.h"
#include "platform/tilemap/TileLook.h"

namespace platform {

class Tilemap;

/// A tile asset: what a tilemap cell holds. Assets are shared and never change once loaded
/// (see TileLibrary).
class TileBase {
 public:
  explicit TileBase(std::string name) : m_Name(std::move(name)) {}
  virtual ~TileBase() = default;
  TileBase(const TileBase&) = delete;
  TileBase& operator=(const TileBase&) = delete;

  const std::string& Name() const { return m_Name; }

  /// The look of this tile at `cell` of `tilemap`; rule tiles read the neighbours.
  virtual TileLook GetLook(Vector3Int cell, const Tilemap& tilemap) const = 0;

 private:
  std::string m_Name;
};

}  // namespace platform
