#include "game/flow/states/PauseState.h"

#include "game/progress/GameTimer.h"
#include "platform/core/Engine.h"

namespace game {

void PauseState::OnEnter() {
  components::GameTimer::Instance().PauseTimer();
  platform::Engine::Current().SetTimeScale(0);
}

void PauseState::OnExit() {}

}  // namespace game
