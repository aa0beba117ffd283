#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace platform {

/// Voices as OpenAL Soft sources, mixed by a playback device or rendered on demand by a
/// loopback device (ALC_SOFT_loopback). The library's headers stay in the .cpp.
class OpenALAudioBackend final : public AudioBackend {
 public:
  /// The default playback device, or nullptr when none can be opened (no sound card).
  static std::unique_ptr<OpenALAudioBackend> OpenDevice();
  /// A loopback device rendering mono float samples at sampleRate when asked; nullptr when
  /// the extension or the format is missing.
  static std::unique_ptr<OpenALAudioBackend> OpenLoopback(int sampleRate);

  ~OpenALAudioBackend() override;

  const char* Name() const override { return "OpenAL"; }
  /// The device's name as OpenAL reports it.
  const std::string& DeviceName() const { return m_DeviceName; }

  VoiceId CreateVoice() override;
  void DestroyVoice(VoiceId voice) override;
  void SetClip(VoiceId voice, AudioClipPtr clip) override;
  void SetVolume(VoiceId voice, float volume) override;
  void SetPitch(VoiceId voice, float pitch) override;
  void SetLoop(VoiceId voice, bool loop) override;
  void Play(VoiceId voice) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) override;
  void SetPaused(bool paused) override;

  /// Loopback only: mixes the next frames into out (mono).
  void RenderSamples(float* out, size_t frames);
  bool IsLoopback() const { return m_Loopback; }

  struct Device;

 private:
  OpenALAudioBackend(std::unique_ptr<Device> device, bool loopback);
  unsigned BufferFor(const AudioClipPtr& clip);

  std::unique_ptr<Device> m_Device;
  bool m_Loopback;
  std::string m_DeviceName;
};

}  // namespace platform
