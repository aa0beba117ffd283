/*
 * Plays the level end animation when the next level button's state is entered.
 */
#include "game/flow/states/NextLevelAnimationButtonState.h"

#include "game/level_objects/camera/LevelEndTimeline.h"

namespace game {

void NextLevelAnimationButtonState::OnEnter() { components::LevelEndTimeline::Instance().PlayLevelEndAnimation(); }

}  // namespace game
