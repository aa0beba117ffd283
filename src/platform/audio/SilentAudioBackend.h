#pragma once
#include <functional>
#include <unordered_map>

#include "platform/audio/AudioBackend.h"

namespace platform {

/// Plays nothing but keeps each voice's state as a mixer would: a voice plays until its clip's
/// length has passed in real time, scaled by its pitch; a looping voice plays until stopped.
/// For machines without an audio device, and for tests.
class SilentAudioBackend final : public AudioBackend {
 public:
  /// now gives real seconds; by default the current engine's real time.
  explicit SilentAudioBackend(std::function<double()> now = {});

  const char* Name() const override { return "silent"; }
  VoiceId CreateVoice() override;
  void DestroyVoice(VoiceId voice) override;
  void SetClip(VoiceId voice, AudioClipPtr clip) override;
  void SetVolume(VoiceId voice, float volume) override;
  void SetPitch(VoiceId voice, float pitch) override;
  void SetLoop(VoiceId voice, bool loop) override;
  void Play(VoiceId voice) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) override;

 private:
  struct Voice {
    AudioClipPtr clip;
    float pitch = 1;
    bool loop = false;
    bool playing = false;
    double anchorTime = 0;      // real time of the last change of speed
    double anchorPosition = 0;  // clip seconds played at anchorTime
  };
  Voice* Find(VoiceId voice);
  double Position(const Voice& v) const;
  /// Re-anchors a playing voice before its speed or looping changes.
  void Anchor(Voice& v);

  std::function<double()> m_Now;
  std::unordered_map<VoiceId, Voice> m_Voices;
  VoiceId m_Next = 1;
};

}  // namespace platform
