#include "game/presentation/ui/TutorialController.h"

#include "game/flow/StateGraphVariables.h"
#include "game/progress/Singleton.h"
#include "platform/core/SceneObject.h"
#include "platform/graph/GraphVariables.h"

namespace game::components {

void TutorialController::Describe(platform::Fields<TutorialController>& f) {
  f.Add("closeButton", &TutorialController::closeButton);
}

TutorialController& TutorialController::Instance() { return Singleton<TutorialController>::Instance(); }

void TutorialController::Awake() {
  if (!Singleton<TutorialController>::Register(this, false)) return;
  platform::GraphVariables::ActiveScene().Set(StateGraphVariables::CloseTutorialButton, closeButton);
  GetObject().SetActive(false);
}

}  // namespace game::components
