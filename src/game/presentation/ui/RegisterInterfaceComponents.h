#pragma once
#include "platform/data/ComponentRegistry.h"

namespace game {

/// The game's screens and buttons, and the methods of theirs that buttons set in scene data
/// may call.
void RegisterInterfaceComponents(platform::ComponentRegistry& registry);

}  // namespace game
