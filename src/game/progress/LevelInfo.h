#pragma once
#include <string>

#include "platform/data/Fields.h"
#include "platform/data/SceneLoader.h"

namespace game {

/// One entry of the level catalogue.
struct LevelInfo {
  /// The level's map: data/levels/<level>.tmj, imported into its template when built.
  std::string level;
  std::string name = "Unknown";
  /// A typical time in seconds; the rewarded offer waits for it; 0 or less: no offer.
  float averageLevelTime = 0;
  /// The reference time in seconds for the level-end score.
  float bestLevelTime = 0;
  /// The level's tutorial overlay, when it has one.
  platform::TemplateRef tutorial;
  /// The world the level belongs to: the palette data/palettes/<world>.json it is drawn in,
  /// and the name before the level number on the HUD.
  std::string world = "Forest";

  static void Describe(platform::Fields<LevelInfo>& f) {
    f.Add("level", &LevelInfo::level)
        .Add("name", &LevelInfo::name)
        .Add("averageLevelTime", &LevelInfo::averageLevelTime)
        .Add("bestLevelTime", &LevelInfo::bestLevelTime)
        .Add("tutorial", &LevelInfo::tutorial)
        .Add("world", &LevelInfo::world);
  }
};

}  // namespace game
