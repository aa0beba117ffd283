#include "game/flow/states/LevelEndMenuTransitionDoneState.h"

#include "game/hero/HeroJump.h"
#include "game/progress/Singleton.h"

namespace game {

void LevelEndMenuTransitionDoneState::OnEnter() { Singleton<components::HeroJump>::Destroy(); }

}  // namespace game
