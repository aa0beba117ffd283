/*
 * Declares the one call that registers the hero's components and the tap operation.
 */
#pragma once
#include "platform/data/ComponentRegistry.h"

namespace game {

void RegisterHeroComponents(platform::ComponentRegistry& registry);

}  // namespace game
