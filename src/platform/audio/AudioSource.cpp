#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentAudioBackend.h"

namespace platform {
namespace {

// Sources with no audio system running (tools, most tests) keep their state here.
AudioBackend& FallbackBackend() {
  static SilentAudioBackend backend;
  return backend;
}

}  // namespace

AudioSource::~AudioSource() { Release(); }

void AudioSource::Describe(Fields<AudioSource>& f) {
  f.Add("clip", &AudioSource::clip)
      .Add("volume", &AudioSource::volume)
      .Add("pitch", &AudioSource::pitch)
      .Add("loop", &AudioSource::loop)
      .Add("playOnAwake", &AudioSource::playOnAwake);
}

void AudioSource::Awake() {
  if (playOnAwake && clip) Play();
}

void AudioSource::LateUpdate() {
  if (!m_System && m_Voice) Sync();
}

void AudioSource::OnDestroy() { Release(); }

void AudioSource::Release() {
  if (m_Backend && m_Voice) m_Backend->DestroyVoice(m_Voice);
  if (m_System) m_System->Detach(*this);
  m_Backend = nullptr;
  m_System = nullptr;
  m_Voice = 0;
  m_SentClip.reset();
}

void AudioSource::Sync() {
  if (!m_Voice) {
    if (!IsAlive()) return;
    m_System = AudioSystem::Current();
    m_Backend = m_System ? &m_System->Backend() : &FallbackBackend();
    m_Voice = m_Backend->CreateVoice();
    if (m_System) m_System->Attach(*this);
    m_SentClip.reset();
    m_SentVolume = -1;
    m_SentPitch = 0;
    m_Backend->SetLoop(m_Voice, m_SentLoop = loop);
  }
  if (clip != m_SentClip) m_Backend->SetClip(m_Voice, m_SentClip = clip);
  if (volume != m_SentVolume) m_Backend->SetVolume(m_Voice, m_SentVolume = volume);
  if (pitch != m_SentPitch) m_Backend->SetPitch(m_Voice, m_SentPitch = pitch);
  if (loop != m_SentLoop) m_Backend->SetLoop(m_Voice, m_SentLoop = loop);
}

void AudioSource::Play() {
  Sync();
  if (m_Voice) m_Backend->Play(m_Voice);
}

void AudioSource::Stop() {
  if (m_Voice) m_Backend->Stop(m_Voice);
}

bool AudioSource::IsPlaying() {
  if (!m_Voice) return false;
  Sync();
  return m_Backend->IsPlaying(m_Voice);
}

}  // namespace platform
