#include "game/presentation/ui/HudController.h"

#include <fmt/format.h>

#include "game/progress/LevelManager.h"
#include "game/progress/Singleton.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

namespace game::components {

void HudController::Describe(platform::Fields<HudController>& f) {
  f.Add("levelName", &HudController::levelName).Add("tutorialButton", &HudController::tutorialButton);
}

HudController& HudController::Instance() { return Singleton<HudController>::Instance(); }

void HudController::Awake() {
  if (!Singleton<HudController>::Register(this, false)) return;
  // Left as the scene has it otherwise: the scene decides whether the button starts hidden.
  if (LevelManager::Instance().Tutorial()) tutorialButton->SetActive(true);
  // The HUD wakes as the intro shows it, a while before the flow names the level on it.
  SetLevelName(LevelManager::Instance().LevelName());
}

void HudController::SetLevelName(std::string name) {
  const LevelManager& levels = LevelManager::Instance();
  levelName->SetText(fmt::format("{0} {1}: {2}", levels.WorldName(), levels.LevelIndex() + 1, name));
}

}  // namespace game::components
