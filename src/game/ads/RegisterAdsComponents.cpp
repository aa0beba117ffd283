/*
 * Makes the three ads components creatable by name and hooks the settings panel to two of them.
 */
#include "game/ads/RegisterAdsComponents.h"

#include "game/ads/AdMob.h"
#include "game/ads/InternetConnection.h"
#include "game/ads/RewardedSystem.h"
#include "game/presentation/ui/SettingsController.h"
#include "platform/data/ComponentRegistry.h"

namespace game {

void RegisterAdsComponents(platform::ComponentRegistry& registry) {
  using namespace components;
  registry.Add<AdMob>("AdMob");
  registry.Add<InternetConnection>("InternetConnection");
  registry.Add<RewardedSystem>("RewardedSystem");
  // Both hooks are static functions that answer false without their component, so the panel needs
  // no instance.
  SettingsController::IsConnected = &InternetConnection::Connected;
  SettingsController::RewardedAdReady = &AdMob::RewardedReady;
}

}  // namespace game
