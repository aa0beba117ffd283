#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/audio/OpenALAudioBackend.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

AudioSystem*& Running() {
  static AudioSystem* running = nullptr;
  return running;
}

}  // namespace

std::unique_ptr<AudioSystem> AudioSystem::Start(Engine& engine, bool openDevice) {
  static bool logged = false;
  std::unique_ptr<AudioBackend> backend;
  std::string message;
  if (!openDevice) {
    message = "Audio: not opened (headless); sounds play silently";
    backend = std::make_unique<SilentAudioBackend>();
  } else if (auto device = OpenALAudioBackend::OpenDevice()) {
    message = "Audio: OpenAL device '" + device->DeviceName() + "'";
    backend = std::move(device);
  } else {
    message = "Audio: no audio device could be opened; sounds play silently";
    backend = std::make_unique<SilentAudioBackend>();
  }
  if (!logged) Log::Info(message);
  logged = true;
  return std::make_unique<AudioSystem>(engine, std::move(backend));
}

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend)
    : m_Engine(engine), m_Backend(std::move(backend)), m_Previous(Running()) {
  Running() = this;
  m_Engine.AddSystem(*this);
  m_PauseConnection = m_Engine.ApplicationPauseChanged().Connect([this](bool paused) { m_Backend->SetPaused(paused); });
}

AudioSystem::~AudioSystem() {
  if (Engine::CurrentOrNull() == &m_Engine) {
    m_Engine.RemoveSystem(*this);
    m_Engine.ApplicationPauseChanged().Disconnect(m_PauseConnection);
  }
  // Sources that outlive the system lose their voices; they play silently from then on.
  for (AudioSource* source : std::vector<AudioSource*>(m_Sources)) source->Release();
  if (Running() == this) Running() = m_Previous;
}

AudioSystem* AudioSystem::Current() { return Running(); }

void AudioSystem::Frame() {
  for (AudioSource* source : m_Sources) source->Sync();
}

void AudioSystem::Attach(AudioSource& source) { m_Sources.push_back(&source); }

void AudioSystem::Detach(AudioSource& source) { std::erase(m_Sources, &source); }

}  // namespace platform
