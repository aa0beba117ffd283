#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace game {
enum class GameMode : int32_t;
}

namespace game::components {

/// The root of a level's blocks: switches the level's block groups on or off for the game
/// mode and has the groups that are on paint the shared tilemap.
class LevelBlocks : public platform::Component {
 public:
  std::string tilemapTag = "MainTilemap";
  bool forceRewarded = false;  // level preview: build in Rewarded mode
  bool forceHard = false;      // level preview: build in Hard mode

  static void Describe(platform::Fields<LevelBlocks>& f);

  /// The mode the groups are chosen for: the run's mode in the game; while the level is
  /// edited, the preview flags, else Regular.
  GameMode ChosenMode() const;
  /// Each group, a group before the groups inside it: TileMode when on for the mode, else Off.
  void TileAll();
  bool HasRewardedBlocks() const;
  /// Level-editing view: clears the shared tilemap and puts every group in build mode.
  void BuildMode();
};

}  // namespace game::components
