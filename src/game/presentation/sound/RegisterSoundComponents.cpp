/*
 * Makes SoundBank known to the component registry under its scene data name.
 */
#include "game/presentation/sound/RegisterSoundComponents.h"

#include "game/presentation/sound/SoundBank.h"

namespace game {

void RegisterSoundComponents(platform::ComponentRegistry& registry) {
  registry.Add<components::SoundBank>("SoundBank");
}

}  // namespace game
