#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"
#include "platform/data/Fields.h"

namespace game::components {

class HeroJump;

/// A ring around the hero whose size shows the forward impulse's power: minRingScale at
/// power 0, maxRingScale at power 1.
class HeroImpulseRing : public platform::Component {
 public:
  platform::Vector3 minRingScale{0.5f, 0.5f, 1};
  platform::Vector3 maxRingScale{1.5f, 1.5f, 1};

  static void Describe(platform::Fields<HeroImpulseRing>& f);

  void Awake() override;
  void FixedUpdate() override;

 private:
  platform::Ref<HeroJump> m_HeroJump;
};

}  // namespace game::components
