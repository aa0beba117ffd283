/*
 * On waking, moves a player with version 1.1 data to the first level, writing the done mark last
 * so a reset that fails midway runs again.
 */
#include "game/progress/ResetUserData.h"

#include "game/progress/DataStorage.h"
#include "platform/store/Store.h"

namespace game::components {

void ResetUserData::Awake() {
  platform::Store& store = platform::Store::Current();
  if (store.HasKey(DonePref) || store.GetString(VersionPref) != Version1p1) return;
  DataStorage::SetLevel(DataStorage::FirstLevel);
  store.SetInt(DonePref, 1);
}

}  // namespace game::components
