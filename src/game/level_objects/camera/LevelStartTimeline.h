#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/TimelinePlayer.h"

namespace game::components {

/// The level's opening sequence: the timeline player on its own object, played where the
/// hero stands.
class LevelStartTimeline : public platform::Component {
 public:
  static LevelStartTimeline& Instance();

  /// Moves this object to the hero's (x, y), z 0.
  void MoveToHeroPosition();
  void RunLevelStartAnimation();

  void Awake() override;

 private:
  platform::Ref<platform::TimelinePlayer> m_Player;
};

}  // namespace game::components
