#include "platform/audio/OpenALAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/OpenALDevice.h"

namespace platform {

namespace {

// Sources sit on the listener: no distance attenuation or panning, the clip as it is.
void PlaceOnListener(ALuint source) {
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0, 0, 0);
  alSourcef(source, AL_ROLLOFF_FACTOR, 0);
}

}  // namespace

OpenALAudioBackend::OpenALAudioBackend(std::unique_ptr<Device> device, bool loopback)
    : m_Device(std::move(device)), m_Loopback(loopback) {
  const ALCchar* name = alcGetString(m_Device->device, ALC_DEVICE_SPECIFIER);
  m_DeviceName = name ? name : "";
}

OpenALAudioBackend::~OpenALAudioBackend() = default;

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::OpenDevice() {
  auto device = std::make_unique<Device>();
  device->device = alcOpenDevice(nullptr);
  if (!device->device) return nullptr;
  device->context = alcCreateContext(device->device, nullptr);
  if (!device->context || !alcMakeContextCurrent(device->context)) return nullptr;
  return std::unique_ptr<OpenALAudioBackend>(new OpenALAudioBackend(std::move(device), false));
}

AudioBackend::VoiceId OpenALAudioBackend::CreateVoice() {
  alcMakeContextCurrent(m_Device->context);
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) return 0;
  PlaceOnListener(source);
  VoiceId id = m_Device->next++;
  m_Device->sources.emplace(id, source);
  return id;
}

void OpenALAudioBackend::DestroyVoice(VoiceId voice) {
  auto it = m_Device->sources.find(voice);
  if (it == m_Device->sources.end()) return;
  alcMakeContextCurrent(m_Device->context);
  alSourceStop(it->second);
  alDeleteSources(1, &it->second);
  m_Device->sources.erase(it);
}

unsigned OpenALAudioBackend::BufferFor(const AudioClipPtr& clip) {
  auto it = m_Device->buffers.find(clip.get());
  if (it != m_Device->buffers.end()) return it->second.second;
  std::vector<int16_t> pcm(clip->Samples().size());
  std::transform(clip->Samples().begin(), clip->Samples().end(), pcm.begin(), [](float s) {
    return static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
  });
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
               clip->SampleRate());
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  m_Device->buffers.emplace(clip.get(), std::make_pair(clip, buffer));
  return buffer;
}

void OpenALAudioBackend::SetClip(VoiceId voice, AudioClipPtr clip) {
  ALuint source = m_Device->Source(voice);
  if (!source) return;
  alcMakeContextCurrent(m_Device->context);
  alSourceStop(source);
  ALuint buffer = clip && !clip->Samples().empty() ? BufferFor(clip) : 0;
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
}

void OpenALAudioBackend::SetVolume(VoiceId voice, float volume) {
  if (ALuint source = m_Device->Source(voice)) {
    alcMakeContextCurrent(m_Device->context);
    alSourcef(source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
  }
}

void OpenALAudioBackend::SetPitch(VoiceId voice, float pitch) {
  if (ALuint source = m_Device->Source(voice)) {
    alcMakeContextCurrent(m_Device->context);
    // OpenAL refuses a pitch of 0 or below.
    alSourcef(source, AL_PITCH, std::max(std::abs(pitch), 0.01f));
  }
}

void OpenALAudioBackend::SetLoop(VoiceId voice, bool loop) {
  if (ALuint source = m_Device->Source(voice)) {
    alcMakeContextCurrent(m_Device->context);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  }
}

void OpenALAudioBackend::Play(VoiceId voice) {
  ALuint source = m_Device->Source(voice);
  if (!source) return;
  alcMakeContextCurrent(m_Device->context);
  ALint buffer = 0;
  alGetSourcei(source, AL_BUFFER, &buffer);
  if (buffer == 0) return;
  alSourceRewind(source);  // a playing source starts over
  alSourcePlay(source);
}

void OpenALAudioBackend::Stop(VoiceId voice) {
  if (ALuint source = m_Device->Source(voice)) {
    alcMakeContextCurrent(m_Device->context);
    alSourceStop(source);
  }
}

bool OpenALAudioBackend::IsPlaying(VoiceId voice) {
  ALuint source = m_Device->Source(voice);
  if (!source) return false;
  alcMakeContextCurrent(m_Device->context);
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

void OpenALAudioBackend::SetPaused(bool paused) {
  if (m_Loopback || !m_Device->device) return;
  // The device stops mixing; sources keep their state, so the game sees nothing end.
  if (!alcIsExtensionPresent(m_Device->device, "ALC_SOFT_pause_device")) return;
  using PauseFunction = void (*)(ALCdevice*);
  auto pause = reinterpret_cast<PauseFunction>(alcGetProcAddress(m_Device->device, "alcDevicePauseSOFT"));
  auto resume = reinterpret_cast<PauseFunction>(alcGetProcAddress(m_Device->device, "alcDeviceResumeSOFT"));
  if (paused && pause) pause(m_Device->device);
  if (!paused && resume) resume(m_Device->device);
}

}  // namespace platform
