/*
 * Raises its object on each physics step while enabled.
 */
#include "game/level_objects/lava/LavaLift.h"

#include "game/progress/Singleton.h"
#include "platform/core/Transform.h"

namespace game::components {

void LavaLift::Describe(platform::Fields<LavaLift>& f) {
  f.Add("liftSpeed", &LavaLift::liftSpeed).Add("enable", &LavaLift::enable);
}

LavaLift& LavaLift::Instance() { return Singleton<LavaLift>::Instance(); }

void LavaLift::Awake() { Singleton<LavaLift>::Register(this, false); }

void LavaLift::FixedUpdate() {
  if (!enable) return;
  platform::Transform& t = GetTransform();
  platform::Vector3 p = t.Position();
  // No step time is applied: at 50 steps a second, liftSpeed 0.02 climbs 1 unit a second, and
  // another step rate changes the climb.
  p.y += liftSpeed;
  t.SetPosition(p);
}

}  // namespace game::components
