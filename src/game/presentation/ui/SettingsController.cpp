#include "game/presentation/ui/SettingsController.h"

#include "game/progress/DataStorage.h"
#include "game/progress/GameStatus.h"
#include "game/progress/LevelManager.h"
#include "game/progress/Singleton.h"
#include "game/utils/Errors.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace game::components {

std::function<bool()> SettingsController::IsConnected = [] { return false; };
std::function<bool()> SettingsController::RewardedAdReady = [] { return false; };

void SettingsController::Describe(platform::Fields<SettingsController>& f) {
  f.Add("highQualityButton", &SettingsController::highQualityButton)
      .Add("lowQualityButton", &SettingsController::lowQualityButton)
      .Add("musicOnButton", &SettingsController::musicOnButton)
      .Add("musicOffButton", &SettingsController::musicOffButton)
      .Add("soundOnButton", &SettingsController::soundOnButton)
      .Add("soundOffButton", &SettingsController::soundOffButton)
      .Add("rewardedButton", &SettingsController::rewardedButton);
}

SettingsController& SettingsController::Instance() { return Singleton<SettingsController>::Instance(); }

void SettingsController::Awake() {
  if (!Singleton<SettingsController>::Register(this, false)) return;
  ShowStoredSettings();
  if (ShouldRewardedButtonBeActive()) return;
  rewardedButton->SetActive(false);
  m_Check = InvokeRepeating([this] { CheckRewardedButtonActive(); }, CheckRewardedButtonConditionInterval,
                            CheckRewardedButtonConditionInterval);
}

void SettingsController::ShowStoredSettings() {
  const auto show = [](bool on, platform::Ref<platform::SceneObject>& onButton, platform::Ref<platform::SceneObject>& offButton) {
    onButton->SetActive(!on);
    offButton->SetActive(on);
  };
  show(DataStorage::IsHighQuality(), highQualityButton, lowQualityButton);
  show(DataStorage::IsSoundOn(), soundOnButton, soundOffButton);
  show(DataStorage::IsMusicOn(), musicOnButton, musicOffButton);
}

bool SettingsController::ShouldRewardedButtonBeActive() const {
  // An unset hook counts as "no", like the defaults.
  return IsConnected && IsConnected() && LevelManager::Instance().HasRewardedBlocks() &&
         GameStatus::Instance().Mode != GameMode::Rewarded && RewardedAdReady && RewardedAdReady();
}

void SettingsController::CheckRewardedButtonActive() {
  if (!ShouldRewardedButtonBeActive()) return;
  rewardedButton->SetActive(true);
  StopRoutine(m_Check);
}

void SettingsController::PlayShowAnimation() { MoveTo(0, 0); }
void SettingsController::PlayHideAnimation() { MoveTo(0, 2500); }

void SettingsController::MoveTo(float x, float y) {
  auto* rect = GetObject().GetComponent<platform::RectTransform>();
  if (!rect) utils::Errors::Throw("SettingsController: the panel has no RectTransform to move");
  rect->SetAnchoredPosition({x, y});
}

}  // namespace game::components
