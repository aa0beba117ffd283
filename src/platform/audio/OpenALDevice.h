#pragma once
// The OpenAL objects behind OpenALAudioBackend, shared by its playback and loopback parts.
#include <AL/al.h>
#include <AL/alc.h>

#include <map>
#include <unordered_map>
#include <utility>

#include "platform/audio/OpenALAudioBackend.h"

namespace platform {

struct OpenALAudioBackend::Device {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  void (*render)(ALCdevice*, ALCvoid*, ALCsizei) = nullptr;  // loopback only
  std::unordered_map<VoiceId, ALuint> sources;
  // Buffers live as long as the backend: a buffer cannot be freed while a source holds it,
  // and clips are few and shared.
  std::map<const AudioClip*, std::pair<AudioClipPtr, ALuint>> buffers;
  VoiceId next = 1;

  ~Device() {
    if (context) {
      alcMakeContextCurrent(context);
      for (auto& [id, source] : sources) alDeleteSources(1, &source);
      for (auto& [clip, entry] : buffers) alDeleteBuffers(1, &entry.second);
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
  }

  ALuint Source(VoiceId voice) const {
    auto it = sources.find(voice);
    return it == sources.end() ? 0 : it->second;
  }
};

}  // namespace platform
