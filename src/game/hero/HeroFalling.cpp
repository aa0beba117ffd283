#include "game/hero/HeroFalling.h"

#include "game/hero/HeroPhysics.h"
#include "game/progress/Singleton.h"
#include "platform/physics/Physics2D.h"

namespace game::components {

HeroFalling& HeroFalling::Instance() { return Singleton<HeroFalling>::Instance(); }

void HeroFalling::Awake() { m_Registered = Singleton<HeroFalling>::Register(this, false); }

bool HeroFalling::IsFloorFound(float maxDistance) const {
  HeroPhysics& hero = HeroPhysics::Instance();
  float h = hero.Extents().y;
  platform::Vector2 p = hero.Position();
  return platform::Physics2D::Raycast({p.x, p.y - (h + RaycastBottomShift)}, platform::Vector2::Down(), maxDistance).has_value();
}

void HeroFalling::OnCollisionEnter2D(const platform::Collision2D& collision) {
  for (const auto& contact : collision.Contacts())
    if (contact.normal.y > NormalYMin) {
      m_BottomCollision = collision;
      m_CheckFloor = false;
      m_IsFalling = false;
      return;
    }
}

void HeroFalling::OnCollisionExit2D(const platform::Collision2D& collision) {
  // Each contact has its own record here, so the end of another contact (a wall left
  // behind after the grounding contact ended) must not call off a floor check under way.
  if (m_BottomCollision && m_BottomCollision->SameContact(collision)) m_CheckFloor = true;
}

void HeroFalling::Update() {
  if (!m_Registered) return;
  if (m_CheckFloor && !IsFloorFound(FloorRaycastLength)) {
    m_CheckFloor = false;
    m_IsFalling = true;
  }
}

}  // namespace game::components
