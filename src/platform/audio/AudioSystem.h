#pragma once
#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Engine.h"

namespace platform {

class AudioSource;

/// Keeps the engine's audio sources in step with a backend: hands their changed fields to
/// the mixer every frame. One runs at a time; sources made while it runs play through it.
class AudioSystem final : public EngineSystem {
 public:
  /// The default OpenAL device, or the silent backend when no device can be opened; the log
  /// says which, once. Without openDevice (a run nobody hears) the device is not even probed:
  /// the silent backend plays every sound.
  static std::unique_ptr<AudioSystem> Start(Engine& engine, bool openDevice = true);

  AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  /// The running system, or nullptr.
  static AudioSystem* Current();
  AudioBackend& Backend() { return *m_Backend; }

  void Frame() override;

 private:
  friend class AudioSource;
  void Attach(AudioSource& source);
  void Detach(AudioSource& source);

  Engine& m_Engine;
  std::unique_ptr<AudioBackend> m_Backend;
  std::vector<AudioSource*> m_Sources;
  AudioSystem* m_Previous;
  int m_PauseConnection = 0;
};

}  // namespace platform
