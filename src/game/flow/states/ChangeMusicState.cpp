/*
 * Toggles music: stores the new flag, has the sound bank update its flags, and starts playback if
 * now on.
 */
#include "game/flow/states/ChangeMusicState.h"

#include "game/presentation/sound/SoundBank.h"
#include "game/progress/DataStorage.h"

namespace game {

void ChangeMusicState::OnEnter() {
  auto& bank = components::SoundBank::Instance();
  // Read once before UpdateFlags, so the stored value and the play decision agree.
  const bool on = !bank.IsMusicOn();
  DataStorage::SetMusicOn(on);
  bank.UpdateFlags();
  if (on) bank.PlayMusic();
}

}  // namespace game
