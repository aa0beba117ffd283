#include "game/progress/DataStorage.h"

#include "platform/store/Store.h"

namespace game {

using platform::Store;

bool DataStorage::IsFirstRun() {
  Store& store = Store::Current();
  if (store.HasKey(IsFirstRunPref)) return false;
  store.SetInt(IsFirstRunPref, 1);
  return true;
}

bool DataStorage::ReadSwitch(std::string_view key, bool byDefault) {
  Store& store = Store::Current();
  if (!store.HasKey(key)) {
    WriteSwitch(key, byDefault);
    return byDefault;
  }
  return store.GetInt(key) == 1;
}

void DataStorage::WriteSwitch(std::string_view key, bool on) { Store::Current().SetInt(key, on ? 1 : 0); }

bool DataStorage::IsHighQuality() { return ReadSwitch(IsHighQualityPref, false); }
void DataStorage::SetHighQuality(bool on) { WriteSwitch(IsHighQualityPref, on); }
bool DataStorage::IsSoundOn() { return ReadSwitch(IsSoundOnPref, true); }
void DataStorage::SetSoundOn(bool on) { WriteSwitch(IsSoundOnPref, on); }
bool DataStorage::IsMusicOn() { return ReadSwitch(IsMusicOnPref, true); }
void DataStorage::SetMusicOn(bool on) { WriteSwitch(IsMusicOnPref, on); }

// A key holding something other than an int (a hand-edited store) counts as no saved level.
int32_t DataStorage::GetSavedLevel() { return Store::Current().GetInt(LevelPref, FirstLevel); }

void DataStorage::SetLevel(int32_t level) { Store::Current().SetInt(LevelPref, level); }

bool DataStorage::IsLevelUnsaved() { return Store::Current().IsUnsaved(LevelPref); }

int32_t DataStorage::GetDisableAdsSecondsLeft() { return Store::Current().GetInt(DisableAdsSecondsLeftPref, 0); }
void DataStorage::SetDisableAdsSecondsLeft(int32_t seconds) { Store::Current().SetInt(DisableAdsSecondsLeftPref, seconds); }

}  // namespace game
