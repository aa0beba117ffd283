/*
 * Starts or resumes play: the volume is updated, the HUD shown, and the timer and time scale set
 * running. Then at most one graph event follows, with a due tutorial going before a pause asked
 * for earlier.
 */
#include "game/flow/states/PlayState.h"

#include "game/flow/StateGraphManager.h"
#include "game/flow/StateGraphVariables.h"
#include "game/level_objects/camera/PostprocessingLevelVolume.h"
#include "game/progress/GameStatus.h"
#include "game/progress/GameTimer.h"
#include "game/progress/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/graph/StateMachine.h"
#include "platform/graph/VariableDeclarations.h"

namespace game {

void PlayState::OnEnter() {
  using namespace components;
  PostprocessingLevelVolume::Instance().UpdateVolume();
  StateGraphVariables::GetHUD().SetActive(true);
  GameTimer::Instance().StartTimer();
  // Other states stop time; RiseRewardedState, for one, leaves the scale at 0.
  platform::Engine::Current().SetTimeScale(1);
  platform::VariableDeclarations& app = StateGraphManager::Application();
  // The variable may not be defined yet, so that is tested before it is read.
  const bool pauseAsked = app.IsDefined(PauseAskedVariable) && app.Get<bool>(PauseAskedVariable);
  // Cleared before the branches, so a request counts for one entry only; when the tutorial is due,
  // it lapses.
  if (pauseAsked) app.Set(PauseAskedVariable, false);
  StateGraphManager& graph = StateGraphManager::Instance();
  if (GameStatus::Instance().IsLevelTutorialOn && LevelManager::Instance().Tutorial()) {
    graph.TriggerGraphEvent(StateGraphVariables::Events::OnShowTutorial);
  } else if (pauseAsked) {
    // Taken as the window's pause is: play leads to the pause on it.
    if (platform::StateMachine* machine = graph.StateMachineObject())
      machine->TriggerEvent(platform::StateMachine::ApplicationPauseEvent);
  }
}

}  // namespace game
