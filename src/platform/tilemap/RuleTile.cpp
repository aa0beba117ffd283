#include "platform/tilemap/RuleTile.h"

#include <string>

#include "platform/data/Value.h"
#include "platform/tilemap/OverrideTile.h"
#include "platform/tilemap/TileLibrary.h"
#include "platform/tilemap/Tilemap.h"

namespace platform {

std::array<Vector3Int, 8> RuleTile::NeighborCells(Vector3Int cell) {
  std::array<Vector3Int, 8> cells;
  for (size_t i = 0; i < cells.size(); ++i) cells[i] = cell + NeighborOffsets[i];
  return cells;
}

bool RuleTile::RuleMatch(int32_t neighbor, const TileBase* other) const {
  other = OverrideTile::Unwrap(other);
  switch (neighbor) {
    case This:
      return other == this;
    case NotThis:
      return other != this;
    default:
      return true;
  }
}

bool RuleTile::RuleMatches(const Rule& rule, Vector3Int cell, const Tilemap& tilemap) const {
  for (size_t i = 0; i < rule.neighbors.size(); ++i) {
    if (rule.neighbors[i] == DontCare) continue;
    if (!RuleMatch(rule.neighbors[i], tilemap.GetTile(cell + NeighborOffsets[i]))) return false;
  }
  return true;
}

TileLook RuleTile::GetLook(Vector3Int cell, const Tilemap& tilemap) const {
  TileLook look = m_DefaultLook;
  for (const Rule& rule : m_Rules) {
    if (RuleMatches(rule, cell, tilemap)) {
      look = rule.look;
      break;
    }
  }
  if (look.autoEdges) {
    // Sides in the order of the edge bits: N, E, S, W.
    constexpr std::pair<size_t, uint8_t> sides[] = {{1, EdgeTop}, {4, EdgeRight}, {6, EdgeBottom}, {3, EdgeLeft}};
    look.edges = 0;
    for (auto [index, bit] : sides)
      if (!RuleMatch(This, tilemap.GetTile(cell + NeighborOffsets[index]))) look.edges |= bit;
  }
  return look;
}

namespace {

// One row of a rule's 3 x 3 picture: '#' this tile, '-' not this tile, '?' any; the centre
// of the middle row is the tile itself and may be any character.
int32_t CodeOf(char c, const ValueReader& row) {
  switch (c) {
    case '#':
      return RuleTile::This;
    case '-':
      return RuleTile::NotThis;
    case '?':
      return RuleTile::DontCare;
    default:
      row.Fail(std::string("expected '#', '-' or '?', got '") + c + "'");
  }
}

}  // namespace

std::vector<RuleTile::Rule> RuleTile::ReadRules(const ValueReader& asset) {
  std::vector<Rule> rules;
  if (!asset.Has("rules")) return rules;
  ValueReader list = asset.Member("rules");
  for (size_t i = 0; i < list.Size(); ++i) {
    ValueReader entry = list.At(i);
    for (const std::string& key : entry.Keys())
      if (key != "neighbors" && key != "look") entry.Member(key).Fail("unknown member");
    Rule rule;
    ValueReader rows = TileLibrary::Required(entry, "neighbors");
    if (rows.Size() != 3) rows.Fail("expected three rows of three characters");
    size_t n = 0;
    for (size_t r = 0; r < 3; ++r) {
      ValueReader row = rows.At(r);
      std::string text = row.String();
      if (text.size() != 3) row.Fail("expected three characters");
      for (size_t c = 0; c < 3; ++c) {
        if (r == 1 && c == 1) continue;
        rule.neighbors[n++] = CodeOf(text[c], row);
      }
    }
    rule.look = TileLibrary::ReadLook(TileLibrary::Required(entry, "look"));
    rules.push_back(rule);
  }
  return rules;
}

TileLook RuleTile::ReadDefaultLook(const ValueReader& asset) { return TileLibrary::ReadLook(TileLibrary::Required(asset, "defaultLook")); }

}  // namespace platform
