#include "app/GameRegistry.h"

#include "game/progress/RegisterProgressComponents.h"
#include "platform/data/ComponentRegistry.h"

namespace app {

void RegisterGameComponents() {
  auto& registry = platform::ComponentRegistry::Global();
  game::RegisterProgressComponents(registry);
}

}  // namespace app
