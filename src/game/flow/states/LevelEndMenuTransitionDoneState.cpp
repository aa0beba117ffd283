/*
 * Tidies up once the transition to the level end menu is done: turns off camera velocity scaling,
 * destroys the hero's jump component and sets the level number.
 */
#include "game/flow/states/LevelEndMenuTransitionDoneState.h"

#include "game/hero/HeroJump.h"
#include "game/level_objects/camera/CameraVelocityScale.h"
#include "game/presentation/ui/LevelEndController.h"
#include "game/progress/LevelManager.h"
#include "game/progress/Singleton.h"

namespace game {

void LevelEndMenuTransitionDoneState::OnEnter() {
  components::CameraVelocityScale::Instance().Enable(false);
  Singleton<components::HeroJump>::Destroy();
  // The index is zero-based, so index 0 is shown as level 1.
  components::LevelEndController::Instance().SetLevelText(components::LevelManager::Instance().LevelIndex() + 1);
}

}  // namespace game
