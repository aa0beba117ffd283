/*
 * Ties three analytics component types to text names in the given registry; the names are separate
 * literals, so renaming a class does not change its registered name.
 */
#include "game/analytics/RegisterAnalyticsComponents.h"

#include "game/analytics/FirebaseApplication.h"
#include "game/analytics/GameAnalyticsClient.h"
#include "game/analytics/StatusEventLoop.h"
#include "platform/data/ComponentRegistry.h"

namespace game {

void RegisterAnalyticsComponents(platform::ComponentRegistry& registry) {
  using namespace components;
  registry.Add<GameAnalyticsClient>("GameAnalyticsClient");
  registry.Add<StatusEventLoop>("StatusEventLoop");
  registry.Add<FirebaseApplication>("FirebaseApplication");
}

}  // namespace game
