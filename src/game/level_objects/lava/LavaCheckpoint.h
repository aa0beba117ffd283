#pragma once
#include <limits>

#include "platform/core/Component.h"
#include "platform/core/Vector.h"

namespace game::components {

/// Where the lava goes back to when the hero respawns: its position when the level was built.
class LavaCheckpoint : public platform::Component {
 public:
  static constexpr float LavaSpawnShift = 1.0f;

  static LavaCheckpoint& Instance();

  void TeleportToCheckpoint();
  platform::Vector3 CheckpointPosition() const { return m_CheckpointPosition; }

  void Awake() override;

 private:
  void SaveCheckpoint();

  static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
  platform::Vector3 m_StartPosition{NegativeInfinity, NegativeInfinity, NegativeInfinity};
  platform::Vector3 m_CheckpointPosition;
};

}  // namespace game::components
