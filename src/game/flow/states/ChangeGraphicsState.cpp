/*
 * Flips the graphics quality setting, storing the opposite of the post-processing volume's current
 * state.
 */
#include "game/flow/states/ChangeGraphicsState.h"

#include "game/level_objects/camera/PostprocessingLevelVolume.h"
#include "game/progress/DataStorage.h"

namespace game {

// Just the setting changes here; PlayState calls UpdateVolume when play is entered.
void ChangeGraphicsState::OnEnter() {
  DataStorage::SetHighQuality(!components::PostprocessingLevelVolume::Instance().IsEnabled());
}

}  // namespace game
