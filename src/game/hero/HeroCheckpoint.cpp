/*
 * Keeps the hero's respawn position and speed, and puts the hero back there on request.
 */
#include "game/hero/HeroCheckpoint.h"

#include "game/hero/HeroEffect.h"
#include "game/hero/HeroJump.h"
#include "game/hero/HeroPhysics.h"
#include "game/progress/Singleton.h"

namespace game::components {

HeroCheckpoint& HeroCheckpoint::Instance() { return Singleton<HeroCheckpoint>::Instance(); }

void HeroCheckpoint::Awake() { m_Registered = Singleton<HeroCheckpoint>::Register(this, false); }

void HeroCheckpoint::Start() {
  // An instance that failed to register skips setup.
  if (!m_Registered) return;
  HeroPhysics& hero = HeroPhysics::Instance();
  // Read in Start, not Awake, so that the hero's own Awake has run.
  m_SpawnPosition = hero.Position();
  m_SpawnMaxSpeed = hero.maxSpeed;
}

void HeroCheckpoint::SetCheckpoint(platform::Vector2 position, float maxSpeed) {
  m_SpawnPosition = position;
  m_SpawnMaxSpeed = maxSpeed;
}

void HeroCheckpoint::TeleportToSpawn() {
  HeroPhysics& hero = HeroPhysics::Instance();
  // Velocity is cleared first, so none from before the death carries over to the checkpoint.
  hero.ResetVelocity(true, true, true);
  HeroJump::Instance().GetTransform().SetPosition({m_SpawnPosition.x, m_SpawnPosition.y, 0});
  hero.maxSpeed = m_SpawnMaxSpeed;
  HeroEffect::Instance().PlaySpawnEffect();
}

}  // namespace game::components
