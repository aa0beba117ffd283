#include "game/presentation/ui/RegisterInterfaceComponents.h"

#include "game/presentation/ui/ButtonOnPress.h"
#include "game/presentation/ui/ButtonPressMessageListener.h"
#include "game/presentation/ui/HudController.h"
#include "game/presentation/ui/LevelEndController.h"
#include "game/presentation/ui/LevelIntroController.h"
#include "game/presentation/ui/MainMenuController.h"
#include "game/presentation/ui/RatePanelController.h"
#include "game/presentation/ui/SettingsController.h"
#include "game/presentation/ui/TutorialController.h"
#include "game/presentation/ui/UnsavedProgressNotice.h"
#include "platform/ui/UiEvent.h"

namespace game {

void RegisterInterfaceComponents(platform::ComponentRegistry& registry) {
  using namespace components;
  registry.Add<HudController>("HudController");
  registry.Add<LevelIntroController>("LevelIntroController");
  registry.Add<LevelEndController>("LevelEndController");
  registry.Add<RatePanelController>("RatePanelController");
  registry.Add<TutorialController>("TutorialController");
  registry.Add<SettingsController>("SettingsController");
  registry.Add<MainMenuController>("MainMenuController");
  registry.Add<UnsavedProgressNotice>("UnsavedProgressNotice");
  registry.Add<ButtonOnPress>("ButtonOnPress");
  registry.Add<ButtonPressMessageListener>("ButtonPressMessageListener");
  platform::UiMethods::Register<SettingsController>("PlayShowAnimation", &SettingsController::PlayShowAnimation);
  platform::UiMethods::Register<SettingsController>("PlayHideAnimation", &SettingsController::PlayHideAnimation);
  platform::UiMethods::Register<MainMenuController>("OnReset", &MainMenuController::OnReset);
  platform::UiMethods::Register<MainMenuController>("OnResetConfirmed", &MainMenuController::OnResetConfirmed);
  platform::UiMethods::Register<MainMenuController>("OnResetCancelled", &MainMenuController::OnResetCancelled);
}

}  // namespace game
