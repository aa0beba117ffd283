/*
 * Binds the names used in data to the progress component types, and adds a graph operation that
 * loads the current level.
 */
#include "game/progress/RegisterProgressComponents.h"

#include "game/progress/GameManager.h"
#include "game/progress/GameStatus.h"
#include "game/progress/GameTimer.h"
#include "game/progress/ResetUserData.h"
#include "game/progress/RunRecorder.h"
#include "platform/graph/GraphRegistry.h"

namespace game {

void RegisterProgressComponents(platform::ComponentRegistry& registry) {
  registry.Add<components::GameTimer>("GameTimer");
  registry.Add<components::GameStatus>("GameStatus");
  registry.Add<components::GameManager>("GameManager");
  registry.Add<components::ResetUserData>("ResetUserData");
  registry.Add<components::RunRecorder>("RunRecorder");
  // The manager is looked up when the operation runs, so none has to exist at registration.
  platform::GraphRegistry::Global().AddOperation(
      "GameManager.LoadCurrentLevel", [](platform::StateMachine&) { components::GameManager::Instance().LoadCurrentLevel(); });
}

}  // namespace game
