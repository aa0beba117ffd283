#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/tilemap/TileBase.h"

namespace platform {

class ValueReader;

/// A tile that picks its look from its eight neighbours: the first rule whose every
/// neighbour cell matches gives the look, else the default look.
class RuleTile : public TileBase {
 public:
  /// What a rule asks of one neighbour cell.
  enum Neighbor : int32_t { DontCare = 0, This = 1, NotThis = 2 };

  struct Rule {
    /// In the order of NeighborOffsets: NW, N, NE, W, E, SW, S, SE (y up).
    std::array<int32_t, 8> neighbors{};
    TileLook look;
  };

  static constexpr std::array<Vector3Int, 8> NeighborOffsets = {
      Vector3Int{-1, 1, 0}, Vector3Int{0, 1, 0},  Vector3Int{1, 1, 0},  Vector3Int{-1, 0, 0},
      Vector3Int{1, 0, 0},  Vector3Int{-1, -1, 0}, Vector3Int{0, -1, 0}, Vector3Int{1, -1, 0}};

  RuleTile(std::string name, std::vector<Rule> rules, TileLook defaultLook)
      : TileBase(std::move(name)), m_Rules(std::move(rules)), m_DefaultLook(defaultLook) {}

  TileLook GetLook(Vector3Int cell, const Tilemap& tilemap) const override;

  /// The test of one rule cell against the neighbouring tile (nullptr for an empty cell).
  /// An override tile counts as the tile it stands for.
  virtual bool RuleMatch(int32_t neighbor, const TileBase* other) const;

  /// Whether every neighbour cell of the rule matches around `cell`.
  bool RuleMatches(const Rule& rule, Vector3Int cell, const Tilemap& tilemap) const;

  /// The cells a rule reads around `cell`, in rule order.
  static std::array<Vector3Int, 8> NeighborCells(Vector3Int cell);

  const std::vector<Rule>& Rules() const { return m_Rules; }
  const TileLook& DefaultLook() const { return m_DefaultLook; }

  /// Reads the rule tile members of a tile asset ("rules", "defaultLook") for kinds that
  /// derive from this one.
  static std::vector<Rule> ReadRules(const ValueReader& asset);
  static TileLook ReadDefaultLook(const ValueReader& asset);

 private:
  std::vector<Rule> m_Rules;
  TileLook m_DefaultLook;
};

}  // namespace platform
