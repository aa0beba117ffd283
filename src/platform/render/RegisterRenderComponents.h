#pragma once
#include "platform/data/ComponentRegistry.h"

namespace platform {

/// The look model's kinds (sprites, trails, particle effects, animators, screen overlays,
/// backdrops), the camera rig's, post-processing volumes and timeline players.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace platform
