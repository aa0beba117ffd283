#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "game/presentation/sound/Sound.h"
#include "platform/async/Routine.h"
#include "platform/async/Task.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game::components {

/// Plays every sound effect and the background music. Each effect record gets an audio
/// source of its own on first play; the music is a playlist on one looping source, each
/// track faded in, held, faded out. The sound and music switches come from the stored
/// settings. Fades and holds wait real seconds, so they go on while the game is paused.
class SoundBank : public platform::Component {
 public:
  static constexpr float FadeStep = 0.01f;
  static constexpr float FadeStepSec = 0.1f;

  static SoundBank& Instance();

  Sound jumpSound;
  Sound dashSound;
  Sound touchSound;
  Sound spawnSound;
  Sound deadSound;
  Sound pushSound;
  Sound accelerationSound;
  Sound winSound;
  std::vector<platform::AudioClipPtr> musics;  // the playlist, in playing order
  float musicTrackSeconds = 100;               // held between a track's fade-in and fade-out
  float musicVolume = 1;                       // where a fade-in ends, 0 to 1

  bool IsSoundOn() const { return m_IsSoundOn; }
  bool IsMusicOn() const { return m_IsMusicOn; }
  /// The music source, once the music first played.
  platform::AudioSource* MusicSource() const { return m_MusicSource.Get(); }

  void JumpSound() { PlaySound(jumpSound); }
  void DashSound() { PlaySound(dashSound); }
  void TouchSound() { PlaySound(touchSound); }
  void PushSound() { PlaySound(pushSound); }
  void AccelerationSound() { PlaySound(accelerationSound); }
  void SpawnSound() { PlaySound(spawnSound); }
  void DeadSound() { PlaySound(deadSound); }
  void WinSound() { PlaySound(winSound); }

  /// The record's source, made on its first use with the record's clip, volume and loop;
  /// plays it only while sound is on.
  platform::AudioSource& PlaySound(const Sound& sound);
  /// Sets the pitch from the record and starts the source from the beginning.
  void PlaySound(platform::AudioSource& source, const Sound& sound);
  /// Starts a playlist run at a random track; a run started earlier stops driving the
  /// music source.
  void PlayMusic();
  platform::Task<void> MusicFadeIn(platform::AudioSource& source);
  platform::Task<void> FadeOut(platform::AudioSource& source);
  /// Re-reads both switches; music switched off stops the music source at once.
  void UpdateFlags();

  void Awake() override;

  static void Describe(platform::Fields<SoundBank>& f);

 private:
  // Run 0 is a fade asked for from outside a playlist; it is never retired.
  bool Drives(uint64_t run) const { return run == 0 || run == m_MusicRun; }
  platform::Routine Playlist(uint64_t run);
  platform::Routine FadeInSteps(platform::Ref<platform::AudioSource> source, uint64_t run);
  platform::Routine FadeOutSteps(platform::Ref<platform::AudioSource> source, uint64_t run);
  static platform::Routine Completing(platform::Routine fade, platform::TaskCompletionSource<void> done);
  platform::Task<void> Fade(platform::Routine steps);

  bool m_IsSoundOn = true;
  bool m_IsMusicOn = true;
  platform::Ref<platform::AudioSource> m_MusicSource;
  std::unordered_map<uint64_t, platform::Ref<platform::AudioSource>> m_Sources;  // by Sound::Id
  uint64_t m_MusicRun = 0;
};

}  // namespace game::components
