#pragma once
#include <cstdint>

#include "platform/audio/AudioClip.h"

namespace platform {

/// Where audio sources end up: the OpenAL mixer, or the silent stand-in that only keeps
/// their state. A voice is one playing slot; the engine's AudioSource owns one at a time.
/// Main thread only.
class AudioBackend {
 public:
  using VoiceId = uint32_t;

  virtual ~AudioBackend() = default;
  virtual const char* Name() const = 0;

  virtual VoiceId CreateVoice() = 0;
  virtual void DestroyVoice(VoiceId voice) = 0;
  /// Changing the clip stops the voice.
  virtual void SetClip(VoiceId voice, AudioClipPtr clip) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  /// Playback speed; the backends play a negative pitch forward at its magnitude.
  virtual void SetPitch(VoiceId voice, float pitch) = 0;
  virtual void SetLoop(VoiceId voice, bool loop) = 0;
  /// Starts from the beginning of the clip, also when already playing; nothing without a clip.
  virtual void Play(VoiceId voice) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual bool IsPlaying(VoiceId voice) = 0;
  /// Holds every voice where it is (the application went to the background) or lets them
  /// go on; a held voice still counts as playing.
  virtual void SetPaused(bool /*paused*/) {}
};

}  // namespace platform
