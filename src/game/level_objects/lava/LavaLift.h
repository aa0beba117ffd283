#pragma once
#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace game::components {

/// Rising lava: while enabled, the object climbs liftSpeed world units on every physics step
/// (per step, not per second), by moving its transform.
class LavaLift : public platform::Component {
 public:
  float liftSpeed = 0;
  bool enable = false;

  static void Describe(platform::Fields<LavaLift>& f);
  static LavaLift& Instance();

  void Enable(bool on) { enable = on; }

  void Awake() override;
  void FixedUpdate() override;
};

}  // namespace game::components
