#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Enum.h"
#include "platform/tilemap/RuleTile.h"

namespace game {

/// A rule tile that counts every tile of its sibling group as itself, so that neighbouring
/// blocks painted with different tiles of one group join into one piece of terrain.
class SiblingRuleTile : public platform::RuleTile {
 public:
  enum class SibingGroup : int32_t { Poles = 0, Terrain = 1 };

  SiblingRuleTile(std::string name, std::vector<Rule> rules, platform::TileLook defaultLook, SibingGroup group)
      : RuleTile(std::move(name), std::move(rules), defaultLook), sibingGroup(group) {}

  const SibingGroup sibingGroup;

  bool RuleMatch(int32_t neighbor, const platform::TileBase* other) const override;

  /// Teaches the tile library the "SiblingRuleTile" kind: a rule tile asset with a
  /// "sibingGroup" member (a group name or number; Terrain when left out).
  static void RegisterTileKind();
};

std::string ToString(SiblingRuleTile::SibingGroup group);

}  // namespace game

template <>
struct platform::EnumNames<game::SiblingRuleTile::SibingGroup> {
  static constexpr std::pair<game::SiblingRuleTile::SibingGroup, const char*> Values[] = {
      {game::SiblingRuleTile::SibingGroup::Poles, "Poles"}, {game::SiblingRuleTile::SibingGroup::Terrain, "Terrain"}};
};
