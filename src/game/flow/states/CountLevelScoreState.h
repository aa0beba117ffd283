#pragma once
#include "game/flow/state/AbstractCodeState.h"
#include "platform/render/Curve.h"

namespace game {

/// The code state of GameManagerState::CountLevelScore.
class CountLevelScoreState : public AbstractCodeState {
 public:
  void Attach(platform::Component& parent) override;
  void OnEnter() override;
  /// 200 for the best time (curve 0) down to 33 (curve 1).
  float Score(float levelTime, float bestTime) const;

 private:
  platform::Curve m_SkillCurve;
};

}  // namespace game
