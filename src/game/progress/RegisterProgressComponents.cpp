#include "game/progress/RegisterProgressComponents.h"

#include "game/progress/GameStatus.h"
#include "game/progress/GameTimer.h"

namespace game {

void RegisterProgressComponents(platform::ComponentRegistry& registry) {
  registry.Add<components::GameTimer>("GameTimer");
  registry.Add<components::GameStatus>("GameStatus");
}

}  // namespace game
