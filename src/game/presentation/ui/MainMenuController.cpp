#include "game/presentation/ui/MainMenuController.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "game/progress/DataStorage.h"
#include "game/progress/LevelManager.h"
#include "game/utils/Errors.h"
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
  f.Add("message", &MainMenuController::message);
}

platform::InputField* MainMenuController::Field() const {
  return GetObject().GetComponentInChildren<platform::InputField>(true);
}

void MainMenuController::Start() {
  if (platform::InputField* field = Field()) field->SetText(std::to_string(DataStorage::GetSavedLevel()));
}

// The store is wiped only for a level the game can start from: a reset with a typo must not
// lose the player's progress.
void MainMenuController::OnReset() {
  platform::InputField* field = Field();
  if (!field) utils::Errors::Throw("MainMenuController has no level field among its children");
  const int levelCount = LevelManager::Instance().LevelCount();
  std::optional<int> level = ParseLevel(field->GetText(), levelCount);
  if (!level) {
    if (platform::Text* shown = message.Get()) shown->SetText(fmt::format("Enter a level from 1 to {0}", levelCount + 1));
    return;
  }
  platform::Store::Current().DeleteAll();
  DataStorage::SetLevel(*level);
  if (platform::Text* shown = message.Get()) shown->SetText("");
}

}  // namespace game::components
