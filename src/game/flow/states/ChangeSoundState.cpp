/*
 * Toggles sound effects, storing the opposite of the bank's current flag before the bank updates
 * its flags.
 */
#include "game/flow/states/ChangeSoundState.h"

#include "game/presentation/sound/SoundBank.h"
#include "game/progress/DataStorage.h"

namespace game {

void ChangeSoundState::OnEnter() {
  auto& bank = components::SoundBank::Instance();
  DataStorage::SetSoundOn(!bank.IsSoundOn());
  bank.UpdateFlags();
}

}  // namespace game
