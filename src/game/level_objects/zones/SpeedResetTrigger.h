#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/Fields.h"

namespace platform {
class SceneObject;
}

namespace game::components {

class HeroJump;
class HeroPhysics;

/// A zone that stops the hero dead as it enters and takes away its forward impulse while it
/// is inside, so a hero leaving it in the air has none until it lands.
class SpeedResetTrigger : public platform::Component {
 public:
  bool resetVelocity = true;
  bool disableForwardImpulse = true;

  static void Describe(platform::Fields<SpeedResetTrigger>& f);

  void Awake() override;
  void OnTriggerEnter2D(platform::Collider2D& other) override;
  void OnTriggerStay2D(platform::Collider2D& other) override;

 private:
  /// Whether `other` is the hero's collider, finding the hero by its tag when it came later.
  bool IsHero(const platform::Collider2D& other);
  void FindHero();

  platform::Ref<platform::SceneObject> m_Hero;
  platform::Ref<HeroPhysics> m_HeroPhysics;
  platform::Ref<HeroJump> m_HeroJump;
};

}  // namespace game::components
