// The loopback device of OpenAL Soft (ALC_SOFT_loopback), which renders samples on demand:
// the desktop's tests hear what was played through it. The browser's OpenAL has none.
#include <AL/alext.h>

#include "platform/audio/OpenALDevice.h"

namespace platform {

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::OpenLoopback(int sampleRate) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
      alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open || !supported || !render) return nullptr;
  auto device = std::make_unique<Device>();
  device->device = open(nullptr);
  if (!device->device) return nullptr;
  if (!supported(device->device, sampleRate, ALC_MONO_SOFT, ALC_FLOAT_SOFT)) return nullptr;
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                               ALC_FREQUENCY, sampleRate, 0};
  device->context = alcCreateContext(device->device, attributes);
  if (!device->context || !alcMakeContextCurrent(device->context)) return nullptr;
  device->render = render;
  return std::unique_ptr<OpenALAudioBackend>(new OpenALAudioBackend(std::move(device), true));
}

void OpenALAudioBackend::RenderSamples(float* out, size_t frames) {
  if (!m_Device->render) return;
  alcMakeContextCurrent(m_Device->context);
  m_Device->render(m_Device->device, out, static_cast<ALCsizei>(frames));
}

}  // namespace platform
