/*
 * Matches neighbouring tiles by group instead of by identity, and builds such tiles from asset
 * data. The registered factory reads the group once, and RuleMatch later compares it with the
 * neighbour's.
 */
#include "game/level_objects/blocks/SiblingRuleTile.h"

#include "platform/data/Value.h"
#include "platform/tilemap/OverrideTile.h"
#include "platform/tilemap/TileLibrary.h"

namespace game {

std::string ToString(SiblingRuleTile::SibingGroup group) { return platform::EnumToString(group); }

bool SiblingRuleTile::RuleMatch(int32_t neighbor, const platform::TileBase* other) const {
  // Unwrapping first lets a tile inside an override tile be judged by its own group.
  other = platform::OverrideTile::Unwrap(other);
  auto* sibling = dynamic_cast<const SiblingRuleTile*>(other);
  switch (neighbor) {
    case This:
      return sibling && sibling->sibingGroup == sibingGroup;
    case NotThis:
      // An empty cell or a tile of another class fails the cast and so counts as a non-sibling.
      return !sibling || sibling->sibingGroup != sibingGroup;
    default:
      return RuleTile::RuleMatch(neighbor, other);
  }
}

void SiblingRuleTile::RegisterTileKind() {
  platform::TileLibrary::AddKind("SiblingRuleTile", [](const std::string& name, const platform::ValueReader& asset)
                                                        -> std::shared_ptr<const platform::TileBase> {
    // Rejects unknown members, so a misspelt key fails instead of silently leaving the default in
    // force.
    for (const std::string& key : asset.Keys())
      if (key != "kind" && key != "rules" && key != "defaultLook" && key != "sibingGroup")
        asset.Member(key).Fail("unknown member");
    SibingGroup group = SibingGroup::Terrain;
    if (asset.Has("sibingGroup")) {
      platform::ValueReader v = asset.Member("sibingGroup");
      if (v.IsNumber()) {
        // The range 0 to 1 matches the two enum values, which keeps the cast below on a named
        // group.
        int64_t n = v.Integer(0, 1);
        group = static_cast<SibingGroup>(n);
      } else {
        auto named = platform::EnumFromString<SibingGroup>(v.String());
        if (!named) v.Fail("expected Poles or Terrain");
        group = *named;
      }
    }
    return std::make_shared<SiblingRuleTile>(name, ReadRules(asset), ReadDefaultLook(asset), group);
  });
}

}  // namespace game
