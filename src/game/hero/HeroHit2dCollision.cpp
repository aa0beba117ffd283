/*
 * Two sources of a hit, a hazard's trigger and a fall below the level, meet in RaiseHit, which
 * notes the cause and then fires the graph event. The cause is one static string shared by all
 * hazards and the fall guard. The guard compares this step's state with the last one, so it
 * reports the crossing and not every step spent below.
 */
#include "game/hero/HeroHit2dCollision.h"

#include "game/flow/StateGraphManager.h"
#include "game/hero/HeroJump.h"
#include "game/hero/HeroPhysics.h"
#include "game/progress/Singleton.h"
#include "game/utils/Tag.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PolygonCollider2D.h"

namespace game::components {
namespace {

std::string& LastHitRecord() {
  static std::string what;
  return what;
}

}  // namespace

void HeroHit2dCollision::OnTriggerEnter2D(platform::Collider2D& other) {
  // Compares object identity: just a collider on the very object that carries HeroJump counts as
  // the hero.
  if (&other.GetObject() != &HeroJump::Instance().GetObject()) return;
  RaiseHit(GetObject().Path());
}

void HeroHit2dCollision::RaiseHit(std::string what) {
  // Stored before the event fires, so whatever reacts to the event can already read the new cause.
  LastHitRecord() = std::move(what);
  StateGraphManager::Instance().TriggerGraphEvent(StateGraphVariables::Events::OnHeroHit);
}

const std::string& HeroHit2dCollision::LastHit() { return LastHitRecord(); }

void HeroFallGuard::FixedUpdate() {
  // The bounds come with the level, built before the hero's first step: looked for once.
  if (!m_Searched) {
    m_Searched = true;
    platform::SceneObject* bounds = platform::Engine::Current().FindWithTag(ToString(Tag::LevelBounds));
    if (bounds) m_Bounds = bounds->GetComponent<platform::PolygonCollider2D>();
  }
  platform::PolygonCollider2D* shape = m_Bounds.Get();
  if (!shape || !Singleton<HeroPhysics>::Instantiated()) return;
  HeroPhysics& hero = HeroPhysics::Instance();
  const float bottom = shape->WorldBounds().center.y - shape->WorldBounds().extents.y;
  // The hero's top edge must be below the bottom: with a bottom of -10 and a half height of 0.5,
  // the centre has to pass -10.5.
  const bool out = hero.Position().y + hero.Extents().y < bottom;
  // Armed again once the respawn has put the hero back inside.
  if (out && !m_Out && StateGraphManager::InstanceOrNull()) HeroHit2dCollision::RaiseHit(FellOut);
  m_Out = out;
}

}  // namespace game::components
