// The browser's OpenAL renders only to the page's audio: no loopback device.
#include "platform/audio/OpenALDevice.h"

namespace platform {

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::OpenLoopback(int) { return nullptr; }

void OpenALAudioBackend::RenderSamples(float*, size_t) {}

}  // namespace platform
