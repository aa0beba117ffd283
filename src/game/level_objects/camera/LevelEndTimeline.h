#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/TimelinePlayer.h"

namespace game::components {

/// The level's closing sequence: the timeline player on its own object.
class LevelEndTimeline : public platform::Component {
 public:
  static LevelEndTimeline& Instance();

  void PlayLevelEndAnimation();

  void Awake() override;

 private:
  platform::Ref<platform::TimelinePlayer> m_Player;
};

}  // namespace game::components
