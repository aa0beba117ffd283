/*
 * Adds AudioSource to the given registry under the name "AudioSource".
 */
#include "platform/audio/RegisterAudioComponents.h"

#include "platform/audio/AudioSource.h"

namespace platform {

void RegisterAudioComponents(ComponentRegistry& registry) { registry.Add<AudioSource>("AudioSource"); }

}  // namespace platform
