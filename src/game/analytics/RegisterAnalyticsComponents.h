#pragma once

namespace platform {
class ComponentRegistry;
}

namespace game {

/// The analytics client, the status loop and the SDK's application, by their class names.
void RegisterAnalyticsComponents(platform::ComponentRegistry& registry);

}  // namespace game
