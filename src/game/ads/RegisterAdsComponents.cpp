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
  SettingsController::IsConnected = [] {
    const InternetConnection* probe = InternetConnection::InstanceOrNull();
    return probe && probe->IsConnected();
  };
  SettingsController::RewardedAdReady = [] {
    const AdMob* ads = AdMob::InstanceOrNull();
    return ads && ads->CanShowRewarded();
  };
}

}  // namespace game
