#pragma once
#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace game {
enum class GameMode : int32_t;
}

namespace game::components {

/// One variant layout of a level: the blocks under it, switched on for the modes its flags
/// name. Acts on every AutoBlock under it, those of groups inside it included.
class BlockGroup : public platform::Component {
 public:
  bool isRegular = true;
  bool isRewarded = false;
  bool isHard = false;

  static void Describe(platform::Fields<BlockGroup>& f);

  bool IsOn(GameMode mode) const;
  /// Blocks not switched off: placeholder hidden, collider on, painted into the tilemap.
  void TileMode();
  /// Every block switched off: no placeholder, no collider, nothing painted.
  void Off();
  /// Level-editing view: every block on with its placeholder and collider, its tiles removed.
  void BuildMode();
};

}  // namespace game::components
