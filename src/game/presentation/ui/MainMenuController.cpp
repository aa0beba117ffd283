#include "game/presentation/ui/MainMenuController.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "game/level_objects/camera/PostprocessingLevelVolume.h"
#include "game/presentation/sound/SoundBank.h"
#include "game/presentation/ui/SettingsController.h"
#include "game/progress/DataStorage.h"
#include "game/progress/GameManager.h"
#include "game/progress/LevelManager.h"
#include "game/progress/Singleton.h"
#include "game/utils/Errors.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/store/Store.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace game::components {
namespace {

// The whole text or nothing: no sign, spaces or trailing characters, and no overflow.
std::optional<int> ParseLevel(std::string_view text, int levelCount) {
  int level = 0;
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data(), end, level);
  if (error != std::errc() || at != end || level < 1 || level > levelCount + 1) return std::nullopt;
  return level;
}

}  // namespace

void MainMenuController::Describe(platform::Fields<MainMenuController>& f) {
  f.Add("message", &MainMenuController::message)
      .Add("confirmPanel", &MainMenuController::confirmPanel)
      .Add("confirmText", &MainMenuController::confirmText);
}

platform::InputField* MainMenuController::Field() const {
  return GetObject().GetComponentInChildren<platform::InputField>(true);
}

void MainMenuController::Say(const std::string& text) const {
  if (platform::Text* shown = message.Get()) shown->SetText(text);
}

void MainMenuController::Start() { ShowSavedLevel(); }

// The saved level as the game manager reads it, not as stored: a stored 0 loads level 1 and
// anything past the catalogue means the game was passed.
void MainMenuController::ShowSavedLevel() const {
  const int level = GameManager::SavedLevel();
  const int levelCount = LevelManager::Instance().LevelCount();
  if (platform::InputField* field = Field()) field->SetText(std::to_string(level));
  Say(level > levelCount ? fmt::format(fmt::runtime(GamePassedText), levelCount) : "");
}

// The store is wiped only for a level the game can start from, and only once the player has
// said yes: a reset with a typo or a stray press must not lose the player's progress.
void MainMenuController::OnReset() {
  platform::InputField* field = Field();
  if (!field) utils::Errors::Throw("MainMenuController has no level field among its children");
  const int levelCount = LevelManager::Instance().LevelCount();
  m_AskedLevel = ParseLevel(field->GetText(), levelCount);
  if (!m_AskedLevel) {
    Say(fmt::format(fmt::runtime(RefusedText), levelCount + 1));
    return;
  }
  platform::SceneObject* panel = confirmPanel.Get();
  if (!panel) {
    Wipe(*m_AskedLevel);
    return;
  }
  if (platform::Text* question = confirmText.Get()) question->SetText(fmt::format(fmt::runtime(ConfirmQuestion), *m_AskedLevel));
  Say("");
  panel->SetActive(true);
}

void MainMenuController::OnResetConfirmed() {
  if (platform::SceneObject* panel = confirmPanel.Get()) panel->SetActive(false);
  if (!m_AskedLevel) return;
  const int level = *m_AskedLevel;
  m_AskedLevel.reset();
  Wipe(level);
}

void MainMenuController::OnResetCancelled() {
  m_AskedLevel.reset();
  if (platform::SceneObject* panel = confirmPanel.Get()) panel->SetActive(false);
}

void MainMenuController::Wipe(int level) {
  platform::Store::Current().DeleteAll();
  DataStorage::SetLevel(level);
  // The settings went back to their defaults with the store: what plays and what the switches
  // show follow them, or the next press would flip from the old values.
  if (auto* bank = platform::Engine::Current().FindObjectOfType<SoundBank>()) {
    const bool musicWasOn = bank->IsMusicOn();
    bank->UpdateFlags();
    if (!musicWasOn && bank->IsMusicOn()) bank->PlayMusic();
  }
  if (Singleton<PostprocessingLevelVolume>::Instantiated()) PostprocessingLevelVolume::Instance().UpdateVolume();
  if (Singleton<SettingsController>::Instantiated()) SettingsController::Instance().ShowStoredSettings();
  const int levelCount = LevelManager::Instance().LevelCount();
  if (platform::InputField* field = Field()) field->SetText(std::to_string(level));
  Say(level > levelCount ? fmt::format(fmt::runtime(PassedSetText), levelCount) : fmt::format(fmt::runtime(LevelSetText), level));
}

}  // namespace game::components
