#pragma once
#include "platform/data/ComponentRegistry.h"

namespace platform {

/// The look model's kinds: sprites, trails, particle effects, animators.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace platform
