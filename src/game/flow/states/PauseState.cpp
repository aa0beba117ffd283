/*
 * Swaps the HUD for the settings panel and freezes the game by stopping the timer and setting the
 * time scale to 0.
 */
#include "game/flow/states/PauseState.h"

#include "game/flow/StateGraphVariables.h"
#include "game/progress/GameTimer.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace game {

void PauseState::OnEnter() {
  StateGraphVariables::GetSettingsPanel().SetActive(true);
  StateGraphVariables::GetHUD().SetActive(false);
  components::GameTimer::Instance().PauseTimer();
  platform::Engine::Current().SetTimeScale(0);
}

// Restores just the panels; PlayState::OnEnter restarts the timer and time.
void PauseState::OnExit() {
  StateGraphVariables::GetSettingsPanel().SetActive(false);
  StateGraphVariables::GetHUD().SetActive(true);
}

}  // namespace game
