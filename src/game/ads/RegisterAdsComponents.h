#pragma once

namespace platform {
class ComponentRegistry;
}

namespace game {

/// The ad service, the rewarded offer and the connectivity probe, by their class names; and
/// the settings panel's view of them.
void RegisterAdsComponents(platform::ComponentRegistry& registry);

}  // namespace game
