/*
 * Tracks playback by arithmetic instead of mixing: each voice holds a clip position anchored at a
 * clock reading, and its present position is worked out from the time passed since. Changing pitch
 * or looping re-anchors first, so time already played keeps its old speed. Unknown voice ids are
 * ignored.
 */
#include "platform/audio/SilentAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

namespace platform {
namespace {

// A pitch of 0 would never end a clip; the mixers refuse it too.
constexpr float MinSpeed = 0.01f;

double Speed(float pitch) { return std::max(std::abs(pitch), MinSpeed); }

}  // namespace

SilentAudioBackend::SilentAudioBackend(std::function<double()> now) : m_Now(std::move(now)) {
  if (!m_Now)
    m_Now = [] {
      Engine* engine = Engine::CurrentOrNull();
      return engine ? engine->RealTime() : 0.0;
    };
}

AudioBackend::VoiceId SilentAudioBackend::CreateVoice() {
  VoiceId id = m_Next++;
  m_Voices.emplace(id, Voice{});
  return id;
}

void SilentAudioBackend::DestroyVoice(VoiceId voice) { m_Voices.erase(voice); }

SilentAudioBackend::Voice* SilentAudioBackend::Find(VoiceId voice) {
  auto it = m_Voices.find(voice);
  return it == m_Voices.end() ? nullptr : &it->second;
}

double SilentAudioBackend::Position(const Voice& v) const {
  // Anchored at 1 s of the clip, 2 real seconds at pitch 1.5 give 1 + 2 * 1.5 = 4 s.
  return v.anchorPosition + (m_Now() - v.anchorTime) * Speed(v.pitch);
}

void SilentAudioBackend::Anchor(Voice& v) {
  if (!v.playing) return;
  double position = Position(v);
  double length = v.clip ? v.clip->Length() : 0;
  // Wrapping lets a voice whose loop is switched off finish its current pass: 7 s into a 3 s clip
  // becomes 1 s, with 2 s left.
  if (v.loop && length > 0) position = std::fmod(position, length);
  v.anchorPosition = position;
  v.anchorTime = m_Now();
}

void SilentAudioBackend::SetClip(VoiceId voice, AudioClipPtr clip) {
  if (Voice* v = Find(voice)) {
    v->clip = std::move(clip);
    v->playing = false;
  }
}

void SilentAudioBackend::SetVolume(VoiceId, float) {}

void SilentAudioBackend::SetPitch(VoiceId voice, float pitch) {
  if (Voice* v = Find(voice)) {
    Anchor(*v);
    v->pitch = pitch;
  }
}

void SilentAudioBackend::SetLoop(VoiceId voice, bool loop) {
  if (Voice* v = Find(voice)) {
    Anchor(*v);
    v->loop = loop;
  }
}

void SilentAudioBackend::Play(VoiceId voice) {
  Voice* v = Find(voice);
  if (!v) return;
  v->playing = v->clip != nullptr;
  v->anchorTime = m_Now();
  v->anchorPosition = 0;
}

void SilentAudioBackend::Stop(VoiceId voice) {
  if (Voice* v = Find(voice)) v->playing = false;
}

bool SilentAudioBackend::IsPlaying(VoiceId voice) {
  Voice* v = Find(voice);
  if (!v || !v->playing) return false;
  // The end is noticed only when asked. A playing voice has a clip, since Play requires one and
  // SetClip stops the voice.
  if (!v->loop && Position(*v) >= v->clip->Length()) v->playing = false;
  return v->playing;
}

}  // namespace platform
