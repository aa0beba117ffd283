/*
 * Remembers the lava's position when it is created and puts the lava back there on request.
 */
#include "game/level_objects/lava/LavaCheckpoint.h"

#include <algorithm>

#include "game/progress/Singleton.h"
#include "platform/core/Transform.h"

namespace game::components {

LavaCheckpoint& LavaCheckpoint::Instance() { return Singleton<LavaCheckpoint>::Instance(); }

void LavaCheckpoint::Awake() {
  if (!Singleton<LavaCheckpoint>::Register(this, false)) return;
  m_StartPosition = GetTransform().Position();
  // Needs m_StartPosition set first, as it is the lower limit: from a start at y 5, max(5 - 1, 5)
  // keeps 5.
  SaveCheckpoint();
}

void LavaCheckpoint::SaveCheckpoint() {
  platform::Vector3 p = GetTransform().Position();
  m_CheckpointPosition = {p.x, std::max(p.y - LavaSpawnShift, m_StartPosition.y), p.z};
}

void LavaCheckpoint::TeleportToCheckpoint() { GetTransform().SetPosition(m_CheckpointPosition); }

}  // namespace game::components
