/*
 * Scales the ring on each physics step from the power of the HeroJump that Awake finds on the
 * object or above it.
 */
#include "game/hero/HeroImpulseRing.h"

#include "game/hero/HeroJump.h"
#include "platform/core/SceneObject.h"

namespace game::components {

void HeroImpulseRing::Describe(platform::Fields<HeroImpulseRing>& f) {
  f.Add("minRingScale", &HeroImpulseRing::minRingScale).Add("maxRingScale", &HeroImpulseRing::maxRingScale);
}

void HeroImpulseRing::Awake() { m_HeroJump = GetObject().GetComponentInParent<HeroJump>(); }

void HeroImpulseRing::FixedUpdate() {
  float t = m_HeroJump->ImpulsePower();
  // A linear blend: with the default scales, power 0.25 gives 0.75 in x and y, while z stays 1.
  GetTransform().SetLocalScale(minRingScale + (maxRingScale - minRingScale) * t);
}

}  // namespace game::components
