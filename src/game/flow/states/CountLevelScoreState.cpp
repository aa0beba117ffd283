#include "game/flow/states/CountLevelScoreState.h"

#include <algorithm>
#include <cmath>

#include "game/flow/GameManagerStateContainer.h"
#include "game/presentation/ui/LevelEndController.h"
#include "game/progress/GameStatus.h"
#include "game/progress/LevelManager.h"

namespace game {

// A parent of another type leaves the curve default-constructed.
void CountLevelScoreState::Attach(platform::Component& parent) {
  if (auto* container = dynamic_cast<components::GameManagerStateContainer*>(&parent)) m_SkillCurve = container->skillCurve;
}

float CountLevelScoreState::Score(float levelTime, float bestTime) const {
  float ratio = levelTime / bestTime;
  if (std::isnan(ratio)) ratio = 1;  // 0 s over a best time of 0: no worse than the best
  // Clamping keeps the score within 33 to 200 even if the curve overshoots; a curve value of 0.5
  // gives 200 - 167 * 0.5 = 116.5.
  const float c = std::clamp(m_SkillCurve.Evaluate(ratio), 0.0f, 1.0f);
  return 200 + (33 - 200) * c;
}

// Scored on the time the card shows: the whole attempt's.
void CountLevelScoreState::OnEnter() {
  const float score = Score(components::GameStatus::Instance().LevelTime(), components::LevelManager::Instance().BestLevelTime());
  components::LevelEndController::Instance().StartScoreCountAnimation(score);
}

}  // namespace game
