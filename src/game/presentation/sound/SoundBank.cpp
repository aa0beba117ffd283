/*
 * Plays effects through one audio source per Sound record, and music through a single source
 * driven by a playlist coroutine. The music and sound switches are copies that UpdateFlags takes
 * from storage, so it must be called again after a setting changes. Playlist and fades look at the
 * music switch, their run number and their source again after each wait, which is how a stop or a
 * newer PlayMusic reaches them. The public fades wrap the same step routines in a task that is
 * completed or cancelled.
 */
#include "game/presentation/sound/SoundBank.h"

#include <algorithm>

#include <fmt/format.h>

#include "game/progress/DataStorage.h"
#include "game/progress/Singleton.h"
#include "game/utils/Errors.h"
#include "platform/async/Wait.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"

namespace game::components {
namespace {

platform::Ref<SoundBank>& InstanceRef() {
  static platform::Ref<SoundBank> instance;
  return instance;
}

// Volumes are stepped in floats; a hundredth of a step absorbs their rounding.
constexpr float VolumeEpsilon = SoundBank::FadeStep / 100;

// Steps are due every FadeStepSec from the fade's start: waking on frames only, a wait
// measured from each wake would add up to a frame of lateness per step.
double NextStepWait(double& due) {
  // With steps of 0.1 s from 10.0, a wake at 10.12 is followed by a wait of 0.08 to the step due
  // at 10.2.
  due += SoundBank::FadeStepSec;
  // A step already overdue waits 0, so a slow frame is caught up instead of stretching the fade.
  return std::max(0.0, due - platform::Engine::Current().RealTime());
}

}  // namespace

SoundBank& SoundBank::Instance() {
  SoundBank* instance = InstanceRef().Get();
  if (!instance) utils::Errors::Throw(fmt::format("No one instance of class {0} awaked", FullTypeName(typeid(SoundBank))));
  return *instance;
}

void SoundBank::Describe(platform::Fields<SoundBank>& f) {
  f.Add("jumpSound", &SoundBank::jumpSound)
      .Add("dashSound", &SoundBank::dashSound)
      .Add("touchSound", &SoundBank::touchSound)
      .Add("spawnSound", &SoundBank::spawnSound)
      .Add("deadSound", &SoundBank::deadSound)
      .Add("pushSound", &SoundBank::pushSound)
      .Add("accelerationSound", &SoundBank::accelerationSound)
      .Add("winSound", &SoundBank::winSound)
      .Add("musics", &SoundBank::musics)
      .Add("musicTrackSeconds", &SoundBank::musicTrackSeconds)
      .Add("musicVolume", &SoundBank::musicVolume);
}

void SoundBank::Awake() {
  SoundBank* current = InstanceRef().Get();
  if (current && current != this) {
    // Only this component goes: it may share its object with others that must stay.
    Component::Destroy(*this);
    return;
  }
  InstanceRef() = this;
  UpdateFlags();
}

// Switching music off silences the source at once, and a waiting playlist finds out when it wakes.
// Switching it on starts nothing here; that takes PlayMusic.
void SoundBank::UpdateFlags() {
  m_IsMusicOn = DataStorage::IsMusicOn();
  m_IsSoundOn = DataStorage::IsSoundOn();
  if (!m_IsMusicOn)
    if (auto* music = m_MusicSource.Get()) music->Stop();
}

platform::AudioSource& SoundBank::PlaySound(const Sound& sound) {
  // The lookup adds an empty entry for a new id, filled in below. Clip, volume and loop are copied
  // only when the source is made, so later changes to the record do not reach it; pitch is chosen
  // on each play.
  platform::AudioSource* source = m_Sources[sound.Id()].Get();
  if (!source) {
    source = &GetObject().AddComponent<platform::AudioSource>();
    source->playOnAwake = false;
    source->clip = sound.audio;
    source->volume = sound.volume;
    source->loop = sound.loop;
    m_Sources[sound.Id()] = source;
  }
  // The source is made and returned even with sound off, so callers always get a valid reference.
  if (m_IsSoundOn) PlaySound(*source, sound);
  return *source;
}

void SoundBank::PlaySound(platform::AudioSource& source, const Sound& sound) {
  source.pitch = sound.randomPitch ? platform::Random::Range(sound.startPitch, sound.endPitch) : sound.startPitch;
  source.Play();
}

void SoundBank::PlayMusic() {
  // A new run retires the one before it, wherever that one waits.
  uint64_t run = ++m_MusicRun;
  // Tested after the run number has moved on, so a call with music off still retires the earlier
  // playlist.
  if (!m_IsMusicOn) return;
  StartRoutine(Playlist(run));
}

platform::Routine SoundBank::Playlist(uint64_t run) {
  if (musics.empty()) {
    platform::Log::Error("SoundBank: the music playlist is empty");
    co_return;
  }
  if (!m_MusicSource) {
    auto& source = GetObject().AddComponent<platform::AudioSource>();
    source.playOnAwake = false;
    // The clip repeats, so musicTrackSeconds and not the clip's length decides how long a track
    // stays on.
    source.loop = true;
    m_MusicSource = &source;
  }
  platform::Ref<platform::AudioSource> music = m_MusicSource;
  size_t track = static_cast<size_t>(platform::Random::Range(0, static_cast<int32_t>(musics.size())));
  for (;;) {
    // Tested on each round because the list may have changed during the waits, and the remainder
    // below would divide by zero if it were empty.
    if (!music || musics.empty()) co_return;
    if (!m_IsMusicOn) {
      music->Stop();
      co_return;
    }
    music->clip = musics[track % musics.size()];
    ++track;
    music->Play();
    music->volume = 0;
    if (m_IsMusicOn) co_await FadeInSteps(music, run);
    // After a wait the source may be gone or belong to a newer run, whose volume and clip this one
    // must not touch. The same test follows each wait below.
    if (!Drives(run) || !music) co_return;
    if (m_IsMusicOn) co_await platform::RealSeconds(musicTrackSeconds);
    if (!Drives(run) || !music) co_return;
    if (m_IsMusicOn) co_await FadeOutSteps(music, run);
    if (!Drives(run) || !music) co_return;
    music->Stop();
    // With three tracks, track is 3 after the last one and goes back to 0. For an emptied list
    // size() - 1 wraps to the largest value, track stays, and the check at the top ends the run.
    if (track > musics.size() - 1) track = 0;
  }
}

platform::Routine SoundBank::FadeInSteps(platform::Ref<platform::AudioSource> source, uint64_t run) {
  double next = platform::Engine::Current().RealTime();
  // For a volume of 0.3 in steps of 0.1, rounding could leave the third step just short of the
  // target; the margin prevents a fourth.
  while (source && source->volume < musicVolume - VolumeEpsilon && m_IsMusicOn) {
    co_await platform::RealSeconds(NextStepWait(next));
    if (!Drives(run) || !source) co_return;
    source->volume += FadeStep;
  }
  // Sets the exact volume after the rounded steps, or silence if music was switched off. A fade
  // that left early through co_return skips this.
  if (source) source->volume = m_IsMusicOn ? musicVolume : 0;
}

// Mirrors FadeInSteps down to silence. With music off the loop is skipped and the volume drops to
// 0 without a wait.
platform::Routine SoundBank::FadeOutSteps(platform::Ref<platform::AudioSource> source, uint64_t run) {
  double next = platform::Engine::Current().RealTime();
  while (source && source->volume > VolumeEpsilon && m_IsMusicOn) {
    co_await platform::RealSeconds(NextStepWait(next));
    if (!Drives(run) || !source) co_return;
    source->volume -= FadeStep;
  }
  if (source) source->volume = 0;
}

platform::Routine SoundBank::Completing(platform::Routine fade, platform::TaskCompletionSource<void> done) {
  // A fade that never ends (its bank went first) cancels the task rather than leave its
  // awaiters waiting for good.
  struct CancelUnlessDone {
    platform::TaskCompletionSource<void> done;
    ~CancelUnlessDone() { done.TrySetCanceled(); }
  } guard{done};
  co_await std::move(fade);
  // Runs before the guard's destructor, whose cancel then finds the task already completed and
  // changes nothing.
  done.TrySetResult();
}

platform::Task<void> SoundBank::Fade(platform::Routine steps) {
  platform::TaskCompletionSource<void> done;
  // A result of 0 means no routine was started. The guard exists only once the body of Completing
  // runs, so the task is cancelled here as well.
  if (StartRoutine(Completing(std::move(steps), done)) == 0) done.TrySetCanceled();
  return done.GetTask();
}

// Rises to musicVolume whichever source is given; with music off it sets volume 0 and completes
// without stepping.
platform::Task<void> SoundBank::MusicFadeIn(platform::AudioSource& source) { return Fade(FadeInSteps(&source, 0)); }

platform::Task<void> SoundBank::FadeOut(platform::AudioSource& source) { return Fade(FadeOutSteps(&source, 0)); }

}  // namespace game::components
