#include "game/presentation/ui/LevelIntroController.h"

#include "game/progress/Singleton.h"
#include "platform/ui/Text.h"

namespace game::components {

void LevelIntroController::Describe(platform::Fields<LevelIntroController>& f) {
  f.Add("levelName", &LevelIntroController::levelName);
}

LevelIntroController& LevelIntroController::Instance() { return Singleton<LevelIntroController>::Instance(); }

void LevelIntroController::Awake() { Singleton<LevelIntroController>::Register(this, false); }

void LevelIntroController::SetLevelName(std::string name) { levelName->SetText(std::move(name)); }

}  // namespace game::components
