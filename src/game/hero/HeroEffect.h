#pragma once
#include <cstdint>
#include <vector>

#include "platform/async/Routine.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/Fields.h"

namespace platform {
class Animator;
class ParticleEffect;
class Renderer;
}  // namespace platform

namespace game::components {

/// The hero's particle effects and the animation triggers for the forward impulse, the
/// death and the spawn; clears and hides the trail, and hides the hero at the exit.
class HeroEffect : public platform::Component {
 public:
  static constexpr const char* ForwardImpulseTriggerVariable = "ForwardImpulseTrigger";
  static constexpr const char* DeadTriggerVariable = "DeadTrigger";
  static constexpr const char* SpawnTriggerVariable = "SpawnTrigger";
  static const int32_t ForwardImpulseTrigger;
  static const int32_t DeadTrigger;
  static const int32_t SpawnTrigger;

  platform::Ref<platform::ParticleEffect> impulseParticle;
  platform::Ref<platform::ParticleEffect> deathParticle;
  platform::Ref<platform::ParticleEffect> startParticle;
  platform::Ref<platform::ParticleEffect> finishParticle;
  /// Dust kicked up by a jump; optional.
  platform::Ref<platform::ParticleEffect> jumpParticle;

  static void Describe(platform::Fields<HeroEffect>& f);
  static HeroEffect& Instance();

  void PlaySpawnEffect();
  void PlayDeadEffect();
  void PlayImpulseEffect();
  void PlayJumpEffect();
  /// Fire and forget: finish particles, trail cleared, and 100 ms of real time later the
  /// trail and every renderer of the hero switched off.
  void PlayFinishEffect();
  /// Clears the first trail of the object or its children.
  void ResetTile();

  void Awake() override;

 private:
  platform::Routine FinishEffect();

  platform::Ref<platform::Animator> m_Animator;
  // The object's own renderer, then every renderer of the object and its children.
  std::vector<platform::Ref<platform::Renderer>> m_Renderers;
};

}  // namespace game::components
