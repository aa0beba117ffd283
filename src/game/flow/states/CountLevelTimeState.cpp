#include "game/flow/states/CountLevelTimeState.h"

#include "game/presentation/ui/LevelEndController.h"
#include "game/progress/GameStatus.h"
#include "game/progress/RunRecorder.h"

namespace game {

// The attempt's whole time: counting from the last respawn made a death after a checkpoint
// faster than a clean run.
void CountLevelTimeState::OnEnter() {
  auto& card = components::LevelEndController::Instance();
  card.StartTimeCountAnimation(components::GameStatus::Instance().LevelTime());
  const components::RunRecorder* recorder = components::RunRecorder::Current();
  card.SetBestTime(recorder ? recorder->BestSeconds() : std::nullopt);
}

}  // namespace game
