#pragma once

namespace platform {
class ComponentRegistry;

/// Registers the interface kinds ("Canvas", "LayoutElement") and the "Camera" they draw with.
void RegisterUiComponents(ComponentRegistry& registry);
}  // namespace platform
