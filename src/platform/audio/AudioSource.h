#pragma once
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClips.h"
#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace platform {

class AudioSystem;

/// Plays one clip at a time on its object. The fields may change at any moment; the audio
/// system hands changes to the mixer once per frame, and Play, Stop and IsPlaying see them
/// at once. Without a started audio system the source keeps its state silently.
class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool playOnAwake = true;

  AudioSource() = default;
  ~AudioSource() override;

  /// Starts the clip from its beginning (again, when it is already playing).
  void Play();
  void Stop();
  bool IsPlaying();

  void Awake() override;
  /// Without an audio system, changed fields reach the silent state here, once a frame.
  void LateUpdate() override;
  void OnDestroy() override;

  static void Describe(Fields<AudioSource>& f);

 private:
  friend class AudioSystem;

  /// Hands changed fields to the backend, making a voice first when there is none.
  void Sync();
  void Release();

  AudioBackend* m_Backend = nullptr;
  AudioSystem* m_System = nullptr;
  AudioBackend::VoiceId m_Voice = 0;
  // What the backend was last told.
  AudioClipPtr m_SentClip;
  float m_SentVolume = -1;
  float m_SentPitch = 0;
  bool m_SentLoop = false;
};

}  // namespace platform
