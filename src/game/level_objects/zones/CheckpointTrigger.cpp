/*
 * Hands the hero a respawn point and a signed run speed as it enters the zone. The spawn point is
 * read at entry, not in Start, so Start only has to find the component.
 */
#include "game/level_objects/zones/CheckpointTrigger.h"

#include "game/hero/HeroCheckpoint.h"
#include "game/hero/HeroPhysics.h"
#include "game/level_objects/zones/SpawnPosition.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider2D.h"

namespace game::components {

void CheckpointTrigger::Describe(platform::Fields<CheckpointTrigger>& f) {
  f.Add("isSpawnRightDirection", &CheckpointTrigger::isSpawnRightDirection);
}

void CheckpointTrigger::Start() { m_SpawnPosition = GetObject().GetComponent<SpawnPosition>(); }

void CheckpointTrigger::OnTriggerEnter2D(platform::Collider2D& other) {
  auto* checkpoint = other.GetObject().GetComponent<HeroCheckpoint>();
  auto* physics = other.GetObject().GetComponent<HeroPhysics>();
  if (!checkpoint || !physics) return;
  float speed = physics->maxSpeed;
  // The sign of the speed is the run direction: -7 becomes 7 in a zone that spawns to the right, 7
  // becomes -7 in the other kind, and a matching sign or 0 stays.
  if ((speed < 0 && isSpawnRightDirection) || (speed > 0 && !isSpawnRightDirection)) speed = -speed;
  // Without a spawn point component the zone itself is the spawn point.
  platform::Vector2 at = m_SpawnPosition ? m_SpawnPosition->Position() : platform::Vector2(GetTransform().Position());
  checkpoint->SetCheckpoint(at, speed);
}

}  // namespace game::components
