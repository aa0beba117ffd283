#pragma once
#include "platform/core/Component.h"
#include "platform/core/Vector.h"

namespace game::components {

/// Where, and running which way, the hero comes back after a death. The hero's start is the
/// first checkpoint; checkpoint zones replace it.
class HeroCheckpoint : public platform::Component {
 public:
  static HeroCheckpoint& Instance();

  void SetCheckpoint(platform::Vector2 position, float maxSpeed);
  /// Stops the hero, puts it at the checkpoint running the stored way, plays the spawn effect.
  void TeleportToSpawn();

  platform::Vector2 SpawnPosition() const { return m_SpawnPosition; }
  float SpawnMaxSpeed() const { return m_SpawnMaxSpeed; }

  void Awake() override;
  void Start() override;

 private:
  platform::Vector2 m_SpawnPosition;
  float m_SpawnMaxSpeed = 0;
  bool m_Registered = false;
};

}  // namespace game::components
